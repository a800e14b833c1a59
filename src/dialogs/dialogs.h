// dialogs.h -- the name, birth-date and chart-month entries, on page 0.
// Called by the chart loop (app/) once per pass, in this order.
#pragma once

// Welcome text and the name line; sets the text colour and style of the pass.
void EnterName();
// Repeats the prompt, its three numbers (month, day, year) and their checks
// until a real date in 1901..2600 passes.
void EnterBirthDate();
// Repeats until month 1..12 and year 1901..2600 pass.
void EnterChartMonth();
