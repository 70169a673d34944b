// What the fuzz targets share: a headless display in graphics mode, a scratch directory
// for the files the kit reads, and the check that stops on a broken invariant.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bacsim::fuzz {

// Once per process: the headless backend, the kit with a display type, graphics on.
void EnsureDisplay();
// A per-process directory of scratch files.
std::string ScratchPath(const std::string& name);
void WriteBytes(const std::string& path, const uint8_t* data, size_t size);

// Aborts with the message (and the replayed input's name) when ok is false.
void Check(bool ok, const char* what);

// The frame filled with a pattern no picture is likely to make (the pattern returned),
// a copy of the frame, a copy into a buffer kept between executions, and whether the
// frame holds what a copy holds. Copies of 300 KB allocated afresh cost the sanitizer's
// allocator fresh pages every time: the targets keep their buffers.
const std::vector<uint8_t>& PaintFrame();
std::vector<uint8_t> FrameCopy();
void CopyFrameInto(std::vector<uint8_t>* out);
bool FrameIs(const std::vector<uint8_t>& frame);

uint16_t Word(const uint8_t* p);
uint32_t Long(const uint8_t* p);

}  // namespace bacsim::fuzz
