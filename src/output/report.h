// report.h -- the monthly report on the printer channel.
// Called by the chart loop (app/) when the print answer was yes.
#pragma once

// Prints the chart month as 66 or 67 lines; walks the day fields of RunState.
void PrintMonthlyReport();
