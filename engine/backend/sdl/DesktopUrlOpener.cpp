/*
 * Tests an address's prefix and characters before handing it to SDL_OpenURL; a refusal or a failed
 * open is only logged, and the caller is not told.
 */
#include "engine/backend/sdl/DesktopUrlOpener.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

bool DesktopUrlOpener::Acceptable(const std::string& url) {
  const bool http = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  if (!http || url.size() <= 8) return false;
  // Unsigned, so UTF-8 bytes from 0x80 up do not compare as negative.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F || c == '"' || c == '\'' || c == '\\' || c == '`') return false;
  return true;
}

void DesktopUrlOpener::Open(const std::string& url) {
  if (!Acceptable(url)) {
    Log::Warning("url: refused to open '" + url + "' (only http and https addresses are opened)");
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0) Log::Warning("url: cannot open " + url + " (" + SDL_GetError() + ")");
}

}  // namespace engine
