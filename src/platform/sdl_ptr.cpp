/*
 * Each overload passes its pointer to the SDL function that frees that kind of object, and SdlPtr
 * picks the overload matching its pointee type when it is reset or destroyed.
 */
#include "platform/sdl_ptr.h"

#include <SDL.h>

namespace mt {

void SdlDeleter::operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
void SdlDeleter::operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
void SdlDeleter::operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
void SdlDeleter::operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
void SdlDeleter::operator()(SDL_RWops* p) const { SDL_RWclose(p); }
void SdlDeleter::operator()(SDL_GameController* p) const { SDL_GameControllerClose(p); }

}  // namespace mt
