// Registers the run's component types (the run controller, the start control) and their
// methods callable from authored callbacks.
#pragma once

void RegisterRunTypes();
