/*
 * Asks SDL for the per-user writable folder and copies the path before freeing SDL's buffer.
 */
#include <SDL.h>

#include "Code/Platform/Platform.h"

namespace plat {

std::string DefaultDocumentsDir() {
    char* path = SDL_GetPrefPath("DreamClimb", "DreamClimb");
    if (!path) {
        return "";
    }
    std::string result = path;
    SDL_free(path);
    return result;
}

}  // namespace plat
