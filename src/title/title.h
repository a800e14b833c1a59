// title.h -- the animated title screen, shown once after start-up.
// Called by the driver (app/).
#pragma once

// Composes the figures, shows them with their pauses, waits for Enter.
void ShowTitle();
