// blobway screenshot: renders a chosen moment of a scripted run in a window to a PNG file.
#pragma once

int RunScreenshot(int argc, char** argv);
