// Pushing and popping screens, and pictures drawn at a position. Picture failures are
// never reported: a missing picture leaves its place empty and the stack stays paired.
#include "imaging/kit.h"
#include "imaging/pcx.h"
#include "platform/platform.h"
#include "platform/screen_description.h"
#include "ui/picture_state.h"
#include "ui/screen_stack.h"

namespace bacsim {
namespace {

std::string CutName(const std::string& name) {
  return name.substr(0, kMaxPictureName);
}

bool SlotExists(int index) {
  return index >= 0 && index < kScreenSlots;
}

}  // namespace

void ApplyPicturePalette(const std::string& name) {
  kit::KitPalette palette;
  ScreenStackModule().KitStatus =
      kit::ReadPicturePalette(kit::kVga640x480x16, &Pictures().ImageLibrary, name, &palette);
  if (ScreenStackModule().KitStatus != 0) return;
  ScreenStackModule().KitStatus = kit::ApplyPalette(palette);
  ++ScreenStackModule().PaletteCount;
}

void ReadPictureExtent(const std::string& name, int16_t* width, int16_t* height) {
  *width = 0;
  *height = 0;
  uint8_t raw[pcx::kHeaderSize] = {};
  ScreenStackModule().KitStatus = kit::ReadPictureHeader(&Pictures().ImageLibrary, name, raw);
  if (ScreenStackModule().KitStatus != 0) return;
  pcx::Header header;
  pcx::ParseHeader(raw, sizeof raw, &header);
  // The extent less one, as the old program computed it from the header's corners.
  *width = int16_t(header.xmax - header.xmin);
  *height = int16_t(header.ymax - header.ymin);
}

void SaveScreenToFile(ScreenSlot* slot) {
  slot->savedInMemory.clear();
  slot->savedToMemory = false;
  slot->savedToFile = false;
  std::vector<uint8_t> picture;
  ScreenStackModule().KitStatus = kit::SavePictureToMemory(&picture, 0, 0, 640, 480);
  if (ScreenStackModule().KitStatus != 0) return;
  // The file is made only where nothing has the name already, so a file or link planted
  // under the name is never written through.
  if (!slot->tempFile.empty() && platform::WriteTemporaryFile(slot->tempFile, picture)) {
    slot->savedToFile = true;
    return;
  }
  // No file could be made (a directory we may not write, a name taken): keep the copy
  // in memory, so the screen still comes back exactly.
  ScreenStackModule().KitStatus = kit::kOk;
  slot->savedInMemory = std::move(picture);
  slot->savedToMemory = true;
}

void ShowScreenFile(ScreenSlot* slot) {
  if (slot->savedToMemory) {
    ScreenStackModule().KitStatus = kit::ShowPictureData(slot->savedInMemory, 0, 0);
    slot->savedInMemory.clear();
    slot->savedInMemory.shrink_to_fit();
    slot->savedToMemory = false;
    return;
  }
  // Only the file this run made is shown and deleted: whatever took the name since (a
  // FIFO, someone else's picture) is never read, waited on or removed.
  if (!slot->savedToFile) return;
  slot->savedToFile = false;
  std::vector<uint8_t> picture;
  if (platform::ReadTemporaryFile(slot->tempFile, &picture))
    ScreenStackModule().KitStatus = kit::ShowPictureData(picture, 0, 0);
  else
    ScreenStackModule().KitStatus = kit::kNoSuchMember;
  DeleteTempFile(slot->tempFile);
}

void DeleteTempFile(const std::string& fileName) {
  if (fileName.empty()) return;
  platform::RemoveTemporaryFile(fileName);
}

void PushScreen(const std::string& name, int16_t x, int16_t y, bool redrawBelow) {
  ScreenStack& stack = ScreenStackModule().ScreenStack;
  // With an empty stack there is no screen below to save. A push beyond the last slot
  // still shows its picture and counts, so that the pops stay paired, but it has no slot
  // to remember anything in: nothing is saved for it and its pop restores nothing.
  if (!redrawBelow && SlotExists(stack.top) && SlotExists(stack.top + 1))
    SaveScreenToFile(&stack.slots[stack.top]);
  ++stack.top;
  ScreenSlot scratch;
  ScreenSlot& slot = SlotExists(stack.top) ? stack.slots[stack.top] : scratch;
  slot.name = CutName(name);
  platform::DescribeScreenPushed(slot.name);
  slot.redrawBelow = redrawBelow;
  slot.x = x;
  slot.y = y;
  // Only the first two palettes read set the display's; every later picture shows with
  // the palette then in force, as the old program had it.
  if (ScreenStackModule().PaletteCount < 2) ApplyPicturePalette(slot.name);
  ReadPictureExtent(slot.name, &slot.width, &slot.height);
  int16_t status =
      kit::LoadPictureToBuffer(&Pictures().ImageLibrary, slot.name, &Pictures().ScreenBuffer, 0, 0);
  if (status == 0) {
    kit::CopyBufferToScreen(&Pictures().ScreenBuffer, 0, 0, slot.x, slot.y, slot.width, slot.height,
                            0);
  }
}

void PopScreen() {
  ScreenStack& stack = ScreenStackModule().ScreenStack;
  if (stack.top < 0) return;
  platform::DescribeScreenPopped();
  bool redrawBelow = SlotExists(stack.top) ? stack.slots[stack.top].redrawBelow : true;
  int popped_index = stack.top;
  --stack.top;
  if (!SlotExists(stack.top)) return;
  ScreenSlot& lower = stack.slots[stack.top];
  if (redrawBelow) {
    // Only the popped screen's rectangle is decoded again from the lower picture: what the
    // lower screen drew there is lost, and its owner draws it again.
    platform::DescribeScreenRenamed(lower.name);
    if (!SlotExists(popped_index)) return;
    const ScreenSlot& popped = stack.slots[popped_index];
    ScreenStackModule().KitStatus = kit::LoadPictureToBuffer(&Pictures().ImageLibrary, lower.name,
                                                             &Pictures().ScreenBuffer, 0, 0);
    if (ScreenStackModule().KitStatus == 0) {
      ScreenStackModule().KitStatus = kit::CopyBufferToScreen(
          &Pictures().ScreenBuffer, 0, 0, popped.x, popped.y, popped.width, popped.height, 0);
    }
  } else {
    ShowScreenFile(&lower);
  }
}

void PutPicture(const std::string& name, int16_t x, int16_t y) {
  if (ScreenStackModule().PaletteCount < 2) ApplyPicturePalette(name);
  // The kit puts the picture at x taken down to a multiple of 8 (the warning picture asked
  // for at 178 stands at 176); kept, the screens' pictures are drawn for it.
  ScreenStackModule().KitStatus = kit::ShowPicture(&Pictures().ImageLibrary, name, x, y, 0);
  platform::DescribePicture(CutName(name), x, y);
}

void RenameTopScreen(const std::string& name) {
  // The screen still shows the picture it was pushed with: only its next redraw is another.
  if (SlotExists(ScreenStackModule().ScreenStack.top))
    ScreenStackModule().ScreenStack.slots[ScreenStackModule().ScreenStack.top].name = CutName(name);
}

}  // namespace bacsim
