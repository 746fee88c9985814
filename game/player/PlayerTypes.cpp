/*
 * Ties name strings to the player's component classes in the engine's registry, and binds one
 * method by name as well.
 */
#include "game/player/PlayerTypes.h"

#include "engine/io/Registry.h"
#include "game/player/Blob.h"
#include "game/player/BlobMuscle.h"
#include "game/player/BlobRenderer.h"
#include "game/player/BlobShadow.h"
#include "game/player/CamShake.h"
#include "game/player/CameraController.h"
#include "game/player/Character.h"
#include "game/player/SkinModel.h"

void RegisterPlayerTypes() {
  engine::Registry& r = engine::Registry::Instance();
  // The names are literals, separate from the C++ identifiers: renaming a class leaves its
  // registered name as it was until the literal is edited too.
  r.RegisterComponent<Character>("Character");
  r.RegisterComponent<Blob>("Blob");
  r.RegisterComponent<BlobMuscle>("BlobMuscle");
  r.RegisterComponent<BlobRenderer>("BlobRenderer");
  r.RegisterComponent<BlobShadow>("BlobShadow");
  r.RegisterComponent<SkinModel>("SkinModel");
  r.RegisterComponent<CameraController>("CameraController");
  r.RegisterComponent<CamShake>("CamShake");
  r.RegisterMethod<CamShake>("CamShake", "shakecamera", &CamShake::shakecamera);
}
