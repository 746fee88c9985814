// BonusCoinElement: a bonus balloon of the finish area. Its run-wide counter XCount (the finish
// multiplier shown on the finish stage) lives in the World's statics, so a fresh World starts at 1
// and the run controller resets it at the start of every run. The balloon behaviour itself (an
// Element) extends this class; nothing here runs per frame.
#pragma once

class BonusCoinElement {
 public:
  static int XCount();
  static void SetXCount(int value);
};

// Per-World storage of the balloons' shared counters.
struct BonusCoinStatics {
  int XCount = 1;
};
