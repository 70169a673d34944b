// ImageMagick's PCX reader in-process (MagickCore BlobToImage) on the bench pictures,
// from the same bytes in memory. One thread, as our decoder has: a screen change is
// one picture, and the ratio should compare the readers, not the core counts.
#include <magick/MagickCore.h>

#include "bench.h"
#include "bench_pictures.h"

namespace bacsim::bench {
namespace {

ImageInfo* Info() {
  static ImageInfo* info = [] {
    ImageInfo* i = AcquireImageInfo();
    std::snprintf(i->magick, sizeof i->magick, "PCX");
    return i;
  }();
  return info;
}

// Whether ImageMagick sees the colours our decode gives through the picture's palette.
bool SameColours(const BenchPicture& p) {
  ExceptionInfo* e = AcquireExceptionInfo();
  Image* img = BlobToImage(Info(), p.pcx.data(), p.pcx.size(), e);
  bool same = false;
  if (img && img->columns == 640 && img->rows == 480) {
    std::vector<uint8_t> rgb(640 * 480 * 3);
    if (ExportImagePixels(img, 0, 0, 640, 480, "RGB", CharPixel, rgb.data(), e)) {
      same = true;
      for (size_t i = 0; i < p.indices.size() && same; ++i)
        for (size_t c = 0; c < 3; ++c)
          same = same && rgb[i * 3 + c] == p.palette[size_t(p.indices[i]) * 3 + c];
    }
  }
  if (img) DestroyImage(img);
  DestroyExceptionInfo(e);
  return same;
}

void DecodeWithMagick(benchmark::State& state, const BenchPicture* p) {
  ExceptionInfo* e = AcquireExceptionInfo();
  for (auto _ : state) {
    Image* img = BlobToImage(Info(), p->pcx.data(), p->pcx.size(), e);
    Touch(img);
    if (img) DestroyImage(img);
  }
  DestroyExceptionInfo(e);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p->pcx.size()));
}

}  // namespace

bool RegisterMagickBenchmarks(std::string* why) {
  MagickCoreGenesis("bacsim-bench", MagickFalse);
  SetMagickResourceLimit(ThreadResource, 1);
  int checked = 0;
  for (const BenchPicture& p : Pictures()) {
    if (!SameColours(p)) {
      std::fprintf(stderr, "ImageMagick reads %s differently; not timed\n", p.name.c_str());
      continue;
    }
    ++checked;
    benchmark::RegisterBenchmark(("decode/magick/" + p.name).c_str(), DecodeWithMagick, &p);
  }
  if (checked == 0) *why = "ImageMagick read none of the bench pictures correctly";
  return checked > 0;
}

}  // namespace bacsim::bench
