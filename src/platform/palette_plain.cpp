// The palette conversion, plainly: each pixel is colours[index], scale times across.
#include <algorithm>

#include "platform/palette_kernels.h"

namespace bacsim::platform::kernels {

void ConvertRowPlain(const uint8_t* src, int n, const uint32_t colours[16], int scale,
                     uint32_t* dst) {
  for (int i = 0; i < n; ++i) std::fill_n(dst + size_t(i) * size_t(scale), scale, colours[src[i] & 15]);
}

}  // namespace bacsim::platform::kernels
