// SDL2_image's PCX reader on the bench pictures, from the same bytes in memory: what a
// program built on SDL would do for each screen. Each result is checked against our
// decode first, so a timing is never of a reader that gave up early.
#include <SDL_image.h>

#include <cstring>

#include "bench.h"
#include "bench_pictures.h"

namespace bacsim::bench {
namespace {

// The surface's pixels as colour indices, or an empty vector when it is not 8-bit
// indexed 640 × 480.
std::vector<uint8_t> Indices(SDL_Surface* s) {
  std::vector<uint8_t> out;
  if (!s || s->w != 640 || s->h != 480 || s->format->BytesPerPixel != 1) return out;
  out.resize(640 * 480);
  for (int y = 0; y < 480; ++y)
    std::memcpy(out.data() + size_t(y) * 640,
                static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch, 640);
  return out;
}

void DecodeWithSdlImage(benchmark::State& state, const BenchPicture* p) {
  for (auto _ : state) {
    SDL_RWops* rw = SDL_RWFromConstMem(p->pcx.data(), int(p->pcx.size()));
    SDL_Surface* s = IMG_LoadPCX_RW(rw);
    Touch(s);
    SDL_FreeSurface(s);
    SDL_RWclose(rw);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p->pcx.size()));
}

}  // namespace

bool RegisterSdlImageBenchmarks(std::string* why) {
  const SDL_version* v = IMG_Linked_Version();
  int checked = 0;
  for (const BenchPicture& p : Pictures()) {
    SDL_RWops* rw = SDL_RWFromConstMem(p.pcx.data(), int(p.pcx.size()));
    SDL_Surface* s = IMG_LoadPCX_RW(rw);
    bool same = Indices(s) == p.indices;
    if (s) SDL_FreeSurface(s);
    SDL_RWclose(rw);
    if (!same) {
      // A reader that decodes something else is no peer for this picture.
      std::fprintf(stderr, "SDL2_image %d.%d.%d reads %s differently; not timed\n", v->major,
                   v->minor, v->patch, p.name.c_str());
      continue;
    }
    ++checked;
    benchmark::RegisterBenchmark(("decode/sdl2_image/" + p.name).c_str(), DecodeWithSdlImage, &p);
  }
  if (checked == 0) *why = "SDL2_image read none of the bench pictures correctly";
  return checked > 0;
}

}  // namespace bacsim::bench
