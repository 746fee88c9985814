// blobway replay: plays a recorded run back in a window, or checks it headless (--verify).
#pragma once

int RunReplay(int argc, char** argv);
