/*
 * Makes its object persistent once, at Start, not at Awake.
 */
#include "game/frame/DontDestroy.h"

void DontDestroy::Start() { engine::MarkPersistent(gameObject()); }
