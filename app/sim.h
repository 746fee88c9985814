// The "sim" subcommand: argv holds the arguments after "sim". Answers the exit code.
#pragma once

int RunSim(int argc, char** argv);
