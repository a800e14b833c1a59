// runstate.cpp -- the one RunState of the process.
#include "state/runstate.h"

RunStateRecord RunState;
