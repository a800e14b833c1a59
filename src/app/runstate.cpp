// runstate.cpp -- the one RunState of the process.
#include "app/runstate.h"

RunStateRecord RunState;
