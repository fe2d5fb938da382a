// Why a file did not convert, in words for the console's lines and the window's list.
#include "conversion_report.h"

#include <cstring>

#include "radiance_reader.h"

namespace {

struct StepText {
  ConvertStep step;
  const char* text;
};

const StepText kStepTexts[] = {
    {ConvertStep::Read, "the file cannot be read"},
    {ConvertStep::Header, "not a Radiance picture, or a header this program cannot read"},
    {ConvertStep::DecodeMemory, "not enough memory to decode the picture"},
    {ConvertStep::Decode, "the picture could not be decoded"},
    {ConvertStep::Rotation, "the rotation failed"},
    {ConvertStep::Resize, "the resize failed"},
    {ConvertStep::IconSize, "scaling to the icon size failed"},
    {ConvertStep::StandardType, "the conversion of grey levels failed"},
    {ConvertStep::ToneMapping, "tone mapping refused the picture"},
    {ConvertStep::ToneMappingMemory, "not enough memory to tone map the picture"},
    {ConvertStep::ColorAdjustment, "the colour adjustment failed"},
    {ConvertStep::Greyscale, "the greyscale conversion failed"},
    {ConvertStep::Threshold, "the threshold failed"},
    {ConvertStep::Dither, "dithering failed"},
    {ConvertStep::Frame, "the frame could not be drawn"},
    {ConvertStep::Watermark, "the watermark could not be made"},
    {ConvertStep::OutputDepth, "the conversion to the output depth failed"},
    {ConvertStep::Save, "the encoder could not write the file"},
    {ConvertStep::Replace, "the output file could not be put in place"},
    {ConvertStep::OutputIsInput, "the output would replace the input file"},
};

}  // namespace

std::string DescribeFailure(const ConvertStatus& status) {
  std::string text = "unknown";
  for (const StepText& entry : kStepTexts)
    if (entry.step == status.failed) text = entry.text;
  if (status.failed == ConvertStep::TooLarge)
    text = "the picture is " + std::to_string(status.width) + " x " +
           std::to_string(status.height) + " pixels, larger than this program accepts (" +
           std::to_string(kRadianceMaxSide) + " pixels a side, " +
           std::to_string(kRadianceMaxPixels) + " in all)";
  if (status.failed == ConvertStep::OutputOfEarlierFile)
    text = "the output was already written in this run, from " + status.earlierInput;
  // What the failing step said, then the system's reason: "(scanline 7 of 8: I/O error)".
  std::string why = status.detail;
  if (status.systemError != 0)
    why += (why.empty() ? "" : ": ") + std::string(std::strerror(status.systemError));
  if (!why.empty()) text += " (" + why + ")";
  return text;
}
