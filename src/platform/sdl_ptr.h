#pragma once
// Owning pointers for SDL objects: each is freed by its own SDL function when
// its owner lets it go, so nothing is destroyed by hand. The header needs no
// SDL; the deleters live in sdl_ptr.cpp.
#include <memory>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_RWops;
struct _SDL_GameController;

namespace mt {

struct SdlDeleter {
    void operator()(SDL_Window* p) const;
    void operator()(SDL_Renderer* p) const;
    void operator()(SDL_Texture* p) const;
    void operator()(SDL_Surface* p) const;
    void operator()(SDL_RWops* p) const;
    void operator()(_SDL_GameController* p) const;
};

template <class T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

}  // namespace mt
