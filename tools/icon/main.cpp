// orrivale-icon <svg> <png> <size>: rasterises the app icon at one size for the desktop
// icon theme, with the same SVG renderer the game draws its sprites with.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: orrivale-icon <svg> <png> <size>\n");
        return 2;
    }
    const int size = std::atoi(argv[3]);
    if (size < 8 || size > 1024) {
        std::fprintf(stderr, "orrivale-icon: size %s out of range\n", argv[3]);
        return 2;
    }
    SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, size, size) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) {
        std::fprintf(stderr, "orrivale-icon: cannot read %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    const bool ok = s->w == size && s->h == size && IMG_SavePNG(s, argv[2]) == 0;
    if (!ok) std::fprintf(stderr, "orrivale-icon: cannot write %s: %s\n", argv[2], IMG_GetError());
    SDL_FreeSurface(s);
    return ok ? 0 : 1;
}
