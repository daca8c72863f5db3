// Writes the benchmark's pictures: one synthetic 6000 x 4000 scene compressed by libjpeg
// (quality 90, 4:2:0, as cameras and most photo tools write them) as a baseline and as a
// progressive JPEG, each also with restart intervals of one MCU row as many cameras write them,
// and the baseline with a restart interval of 4 MCUs; the same kind of scene at 11648 x 8736 (102
// megapixels, what medium-format cameras make) as a baseline JPEG; and at 300 x 300, a picture
// little larger than the window's picture area.
//
// A picture of flat colours or of pure noise would make the decoder's work unrealistic: the
// entropy decoder's share of the time depends on how many coefficients survive quantization.
// The scene mixes what photographs hold: a sky gradient, soft large-scale shading, textured
// ground (several octaves of value noise), objects with sharp edges and per-pixel sensor noise,
// which gives files of the size a camera's 24-megapixel JPEG has (several megabytes).
//
//   make_test_pictures OUTPUT_DIRECTORY

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "testkit/jpeg_writer.h"

namespace {

constexpr int kQuality = 90;

// Deterministic: the same files on every machine and every build.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

 private:
  std::uint64_t state_;
};

// Smoothly interpolated random values on a square lattice of `cell` pixels: one octave of
// value noise, in [-1, 1].
class ValueNoise {
 public:
  ValueNoise(int cell, std::uint64_t seed, int width, int height) : cell_(cell) {
    columns_ = width / cell + 2;
    rows_ = height / cell + 2;
    Random random(seed);
    lattice_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_));
    for (float& value : lattice_) value = static_cast<float>(random.Unit() * 2.0 - 1.0);
  }

  float At(int x, int y) const {
    int cx = x / cell_;
    int cy = y / cell_;
    float fx = Smooth(static_cast<float>(x % cell_) / static_cast<float>(cell_));
    float fy = Smooth(static_cast<float>(y % cell_) / static_cast<float>(cell_));
    float top = Lerp(Lattice(cx, cy), Lattice(cx + 1, cy), fx);
    float bottom = Lerp(Lattice(cx, cy + 1), Lattice(cx + 1, cy + 1), fx);
    return Lerp(top, bottom, fy);
  }

 private:
  static float Smooth(float t) { return t * t * (3.0F - 2.0F * t); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
  float Lattice(int cx, int cy) const {
    return lattice_[static_cast<std::size_t>(cy) * static_cast<std::size_t>(columns_) +
                    static_cast<std::size_t>(cx)];
  }

  int cell_;
  int columns_;
  int rows_;
  std::vector<float> lattice_;
};

struct Object {
  int cx, cy, rx, ry;
  float r, g, b;
  bool ellipse;
};

class Scene {
 public:
  Scene(int width, int height)
      : width_(width),
        height_(height),
        broad_(500, 1, width, height),
        shading_(120, 2, width, height),
        texture1_(40, 3, width, height),
        texture2_(11, 4, width, height),
        texture3_(3, 5, width, height),
        chroma_(300, 6, width, height) {
    Random random(7);
    for (int i = 0; i < 60; ++i) {
      Object o{};
      o.cx = static_cast<int>(random.Unit() * width);
      o.cy = static_cast<int>(height * (0.35 + random.Unit() * 0.65));
      o.rx = 40 + static_cast<int>(random.Unit() * 500);
      o.ry = 40 + static_cast<int>(random.Unit() * 400);
      o.r = static_cast<float>(30 + random.Unit() * 200);
      o.g = static_cast<float>(30 + random.Unit() * 200);
      o.b = static_cast<float>(30 + random.Unit() * 200);
      o.ellipse = random.Next() % 2 == 0;
      objects_.push_back(o);
    }
  }

  // One row of RGB samples.
  void Row(int y, std::uint8_t* row) {
    const float v = static_cast<float>(y) / static_cast<float>(height_);
    constexpr float kHorizon = 0.38F;
    std::vector<const Object*> crossing;
    for (const Object& o : objects_) {
      if (y >= o.cy - o.ry && y <= o.cy + o.ry) crossing.push_back(&o);
    }
    for (int x = 0; x < width_; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(width_);
      float r, g, b;
      float broad = 40.0F * broad_.At(x, y) + 18.0F * shading_.At(x, y);
      if (v < kHorizon) {
        // Sky: blue at the top, hazy towards the horizon, a little cloud texture.
        float t = v / kHorizon;
        float cloud =
            14.0F * texture1_.At(x, y) + 6.0F * texture2_.At(x, y) + 4.0F * texture3_.At(x, y);
        r = 70 + 120 * t + 0.4F * broad + cloud;
        g = 120 + 80 * t + 0.4F * broad + cloud;
        b = 200 + 20 * t + 0.3F * broad + cloud;
      } else {
        // Ground: textured, darker towards the bottom, a slow change of hue across.
        float t = (v - kHorizon) / (1.0F - kHorizon);
        float texture =
            26.0F * texture1_.At(x, y) + 22.0F * texture2_.At(x, y) + 24.0F * texture3_.At(x, y);
        float hue = 25.0F * chroma_.At(x, y);
        r = 110 - 40 * t + broad + texture + hue + 20 * u;
        g = 125 - 35 * t + broad + texture - 0.5F * hue;
        b = 70 - 20 * t + 0.6F * broad + 0.7F * texture - hue;
      }
      for (const Object* object : crossing) {
        const Object& o = *object;
        int dx = x - o.cx;
        int dy = y - o.cy;
        if (dx < -o.rx || dx > o.rx) continue;
        float nx = static_cast<float>(dx) / static_cast<float>(o.rx);
        float ny = static_cast<float>(dy) / static_cast<float>(o.ry);
        if (o.ellipse && nx * nx + ny * ny > 1.0F) continue;
        // Lit from the top left, with its own surface texture.
        float light = 1.0F - 0.35F * (nx + ny);
        float surface = 12.0F * texture2_.At(x, y) + 16.0F * texture3_.At(x, y);
        r = o.r * light + surface;
        g = o.g * light + surface;
        b = o.b * light + surface;
      }
      // Sensor noise: the same in all channels mostly, a little per channel.
      float grain = static_cast<float>(random_.Unit() + random_.Unit() - 1.0) * 12.0F;
      float grain_r = static_cast<float>(random_.Unit() - 0.5) * 4.0F;
      float grain_b = static_cast<float>(random_.Unit() - 0.5) * 4.0F;
      row[static_cast<std::size_t>(x) * 3 + 0] = Clamp(r + grain + grain_r);
      row[static_cast<std::size_t>(x) * 3 + 1] = Clamp(g + grain);
      row[static_cast<std::size_t>(x) * 3 + 2] = Clamp(b + grain + grain_b);
    }
  }

 private:
  static std::uint8_t Clamp(float value) {
    if (value < 0) return 0;
    if (value > 255) return 255;
    return static_cast<std::uint8_t>(value + 0.5F);
  }

  int width_;
  int height_;
  ValueNoise broad_, shading_, texture1_, texture2_, texture3_, chroma_;
  std::vector<Object> objects_;
  Random random_{8};
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_test_pictures OUTPUT_DIRECTORY\n");
    return 2;
  }
  std::filesystem::path directory(argv[1]);
  std::filesystem::create_directories(directory);
  // Each file from a scene of its own: the scene's sensor noise is drawn row by row.
  const auto write = [&directory](const char* name, int width, int height, bool progressive,
                                  int restart_interval = 0) {
    Scene scene(width, height);
    const std::vector<std::uint8_t> jpeg =
        testing_support::EncodeJpeg({.width = width,
                                     .height = height,
                                     .progressive = progressive,
                                     .restart_interval = restart_interval,
                                     .quality = kQuality},
                                    [&scene](int y, std::uint8_t* rgb) { scene.Row(y, rgb); });
    testing_support::WriteFile(directory / name, jpeg);
  };
  // A row of 16 x 16 MCUs (4:2:0) across 6000 pixels.
  constexpr int kMcuRow = 375;
  write("baseline.jpg", 6000, 4000, false);
  write("progressive.jpg", 6000, 4000, true);
  write("restart-row.jpg", 6000, 4000, false, kMcuRow);
  write("restart-4.jpg", 6000, 4000, false, 4);
  write("progressive-restarts.jpg", 6000, 4000, true, kMcuRow);
  write("baseline-102mp.jpg", 11648, 8736, false);
  write("small.jpg", 300, 300, false);
  return 0;
}
