// The tone-mapping preview job: what it shows, how large, and which requests it answers.
#include "preview_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "image_ptr.h"
#include "radiance_patterns.h"
#include "settings.h"
#include "temp_folder.h"

namespace {

// Counts the pictures a job publishes and where it made them.
struct Published {
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;
  std::thread::id thread;

  std::function<void()> Callback() {
    return [this] {
      {
        std::lock_guard<std::mutex> guard(mutex);
        ++count;
        thread = std::this_thread::get_id();
      }
      changed.notify_all();
    };
  }
  // Waits at most 20 seconds for the count to reach wanted.
  bool WaitFor(int wanted) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return count >= wanted; });
  }
};

ToneMappingSettings DefaultTone() {
  Settings settings;
  ResetSettings(settings, false);
  return settings.ToneMapping;
}

float LuminanceAt(FIBITMAP* image, int x, int y) {
  const auto* row = reinterpret_cast<const FIRGBF*>(FreeImage_GetScanLine(image, y));
  return 0.2126F * row[x].red + 0.7152F * row[x].green + 0.0722F * row[x].blue;
}

TEST(PreviewJob, TheSampleSceneHasABrightSkyADarkRoomAndColour) {
  ImagePtr scene(MakeSampleScene(240, 120));
  ASSERT_TRUE(scene);
  EXPECT_EQ(FreeImage_GetImageType(scene.get()), FIT_RGBF);
  float darkest = 1e30F, brightest = 0;
  bool red = false, green = false, blue = false;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 240; ++x) {
      const float luminance = LuminanceAt(scene.get(), x, y);
      darkest = std::min(darkest, luminance);
      brightest = std::max(brightest, luminance);
      const FIRGBF& p = reinterpret_cast<const FIRGBF*>(FreeImage_GetScanLine(scene.get(), y))[x];
      red = red || (p.red > 4 * p.green && p.red > 4 * p.blue);
      green = green || (p.green > 3 * p.red && p.green > 3 * p.blue);
      blue = blue || (p.blue > 4 * p.red && p.blue > 3 * p.green);
    }
  EXPECT_GT(darkest, 0) << "the room has no black the operators could not take a log of";
  EXPECT_GT(brightest / darkest, 1e4F) << "not a high dynamic range";
  EXPECT_TRUE(red && green && blue);
  EXPECT_EQ(MakeSampleScene(0, 10), nullptr);
}

struct ReduceCase {
  int width, height, roomWidth, roomHeight;
  int expectedWidth, expectedHeight;
};

TEST(PreviewJob, PicturesAreReducedToFitNeverEnlarged) {
  const ReduceCase cases[] = {
      {2048, 1024, 240, 95, 190, 95},  // wide: held by the height
      {400, 1000, 240, 95, 38, 95},    // tall
      {3000, 10, 240, 95, 240, 1},     // a thin strip keeps a row
      {100, 50, 240, 95, 100, 50},     // small: unchanged
  };
  for (const ReduceCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    ImagePtr source(FreeImage_AllocateT(FIT_RGBF, c.width, c.height));
    ImagePtr reduced(ReduceForPreview(source.get(), c.roomWidth, c.roomHeight));
    ASSERT_TRUE(reduced);
    EXPECT_EQ(FreeImage_GetImageType(reduced.get()), FIT_RGBF);
    EXPECT_EQ(static_cast<int>(FreeImage_GetWidth(reduced.get())), c.expectedWidth);
    EXPECT_EQ(static_cast<int>(FreeImage_GetHeight(reduced.get())), c.expectedHeight);
  }
  EXPECT_EQ(ReduceForPreview(nullptr, 10, 10), nullptr);
}

struct SourceCase {
  const char* name;
  const char* file;  // written by the test; nullptr for none
  bool sample, unreadable;
};

TEST(PreviewJob, TheFileOrTheSampleIsMappedAtPreviewSizeOnTheJobsThread) {
  TempFolder folder;
  ASSERT_TRUE(WriteRadiance(folder / "wide.hdr", MakeHdrGradient(2048, 1024)));
  ASSERT_TRUE(WriteBytes(folder / "cut.hdr", "#?RADIANCE\n\n-Y 8 +X 8\nab"));
  const SourceCase cases[] = {
      {"file", "wide.hdr", false, false},
      {"empty list", nullptr, true, false},
      {"cut short", "cut.hdr", true, true},
      {"missing", "none.hdr", true, true},
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Published published;
    auto job = PreviewJob::Start(c.file ? folder / c.file : "", 240, 95, published.Callback());
    ASSERT_TRUE(job->Working());
    const uint64_t request = job->Request(DefaultTone());
    ASSERT_TRUE(published.WaitFor(1));
    EXPECT_NE(published.thread, std::this_thread::get_id());
    const std::optional<PreviewPicture> picture = job->TakePicture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->request, request);
    EXPECT_EQ(picture->sample, c.sample);
    EXPECT_EQ(picture->unreadable, c.unreadable);
    // Both the 2:1 file and the 2:1 scene fill the height.
    EXPECT_EQ(picture->width, 190);
    EXPECT_EQ(picture->height, 95);
    EXPECT_EQ(picture->rgb.size(), size_t{190} * 95 * 3);
    EXPECT_FALSE(job->TakePicture()) << "the same picture was handed over twice";
  }
}

TEST(PreviewJob, APictureForOutdatedValuesIsDropped) {
  Published published;
  auto job = PreviewJob::Start("", 64, 32, published.Callback());
  ToneMappingSettings tone = DefaultTone();
  job->Request(tone);
  ASSERT_TRUE(published.WaitFor(1));
  // Values changed after the picture was made but before it was taken: it is not shown. On a
  // busy machine the picture of the newer values may be ready by the time it is asked for.
  tone.Exposure = 1;
  const uint64_t newer = job->Request(tone);
  std::optional<PreviewPicture> picture = job->TakePicture();
  if (!picture) {
    ASSERT_TRUE(published.WaitFor(2));
    picture = job->TakePicture();
  }
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->request, newer);

  // A burst of changes ends with the picture of the last.
  uint64_t last = 0;
  for (int i = 0; i < 20; ++i) {
    tone.Exposure = static_cast<float>(i) / 10;
    last = job->Request(tone);
  }
  std::optional<PreviewPicture> final;
  for (int wanted = 3; !final && published.WaitFor(wanted); ++wanted)
    final = job->TakePicture();
  ASSERT_TRUE(final);
  EXPECT_EQ(final->request, last);
}

}  // namespace
