// The "inspect" subcommand: argv holds the arguments after "inspect". Answers the exit code.
#pragma once

int RunInspect(int argc, char** argv);
