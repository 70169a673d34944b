// The fuzz targets over the picture code, and the seeds they start from. Each target
// takes one input and aborts with a message when an invariant breaks, so the same
// functions serve libFuzzer and the replay of committed inputs in the ordinary tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bacsim::fuzz {

// Input: a whole image library file. Opening, lookups by every name the program asks
// for, directory windows, member reads and the pictures the members hold.
int FuzzLibrary(const uint8_t* data, size_t size);
// Input: one PCX file. The decoder alone: into guarded targets of several sizes and
// positions, the whole-picture decode, the header, and the encoder's round trip.
int FuzzPcx(const uint8_t* data, size_t size);
// Input: one PCX file. The kit: to the screen from memory, from a plain file and from a
// library member, into an off-screen buffer, header and palette reads.
int FuzzKit(const uint8_t* data, size_t size);
// Input: a text file for the report tool. Its reading: a refusal points into the text;
// what is read holds allowed values and reads the same once written again.
int FuzzReport(const uint8_t* data, size_t size);

struct Seed {
  std::string name;
  std::vector<uint8_t> data;
};
// Seeds for a target ("library", "pcx" or "kit"): the members of the real picture
// library (or small libraries made of them) and small broken files.
std::vector<Seed> MakeSeeds(const std::string& target, const std::vector<uint8_t>& library);

// Set by the replay so a broken invariant names the input.
extern std::string current_input;

}  // namespace bacsim::fuzz
