// blobway play: the game in a window (also what `blobway` alone runs), and its benchmark mode.
#pragma once

int RunPlay(int argc, char** argv);
