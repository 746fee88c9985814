#pragma once

// blobway levels generate | check: the level authoring tools.
int RunLevels(int argc, char** argv);
