// A library that loads but holds no chart drawing's entry.
extern "C" __attribute__((visibility("default"))) int plastedit_not_a_chart_drawing() { return 0; }
