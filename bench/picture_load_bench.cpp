// Picture loading, in process: TPicture::LoadFromFile as the window's picture area loads (only
// the part the area can show is decoded) against
//  - the floor: a full libjpeg decode with the decoder's settings into a freshly allocated
//    buffer (testkit/reference_decoder.h), what decoding the whole picture costs;
//  - a peer: GdkPixbuf's loader (not in the Windows build);
//  - context: the djpeg command on the same file, as a whole process (not in the Windows build);
//  - the area's rows: the djpeg command on a lossless crop of the file to its full width and the
//    iMCU rows the area lies in, made with jpegtran in the file's own kind (progressive or not,
//    the same restart interval): the cheapest decode of just what the area shows, which the OK
//    presses are set against (not in the Windows build).
// The 24-megapixel files (baseline and progressive, each also with restart intervals) are loaded
// by all of them, the 102-megapixel file by ours and the floor only.
//
// Every contender decodes each file once per round, back to back, in an order that rotates from
// round to round, so that a change of machine load or clock during the run touches all of them
// alike. The figure of each is the median over the rounds; it is written with the spread to the
// results file for the report.
//
//   picture_load_bench PICTURE_DIRECTORY RESULTS_FILE [ROUNDS] [--benchmark_... flags]

#include <benchmark/benchmark.h>
#ifndef _WIN32
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <jpeglib.h>
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/series.h"
#include "testkit/reference_decoder.h"
#include "toolkit/picture.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace {

// The window's picture area, 268 x 262 pixels.
constexpr toolkit::PictureRegion kPictureArea{268, 262};

void LoadOurs(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    toolkit::TPicture picture;
    picture.SetVisibleRegion([] { return kPictureArea; });
    picture.LoadFromFile(path);
    benchmark::DoNotOptimize(picture.Graphic()->Pixels());
  }
}

void LoadFloor(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    testing_support::ReferencePicture decoded = testing_support::DecodeReference(path);
    benchmark::DoNotOptimize(decoded.pixels.get());
  }
}

#ifndef _WIN32
void LoadPixbuf(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
    if (pixbuf == nullptr) {
      state.SkipWithError(error != nullptr ? error->message : "GdkPixbuf failed");
      g_clear_error(&error);
      return;
    }
    benchmark::DoNotOptimize(gdk_pixbuf_read_pixels(pixbuf));
    g_object_unref(pixbuf);
  }
}

// Runs a program found on PATH to its end; false unless it exits with 0.
bool RunProgram(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The whole djpeg process: start, decode, write the picture to /dev/null, exit.
void LoadDjpeg(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    if (!RunProgram({"djpeg", "-dct", "int", "-outfile", "/dev/null", path})) {
      state.SkipWithError("djpeg failed");
      return;
    }
  }
}

// The iMCU rows of `path` that the picture area's rows lie in, the whole width, cut losslessly
// into `crop` with jpegtran: the same coefficients, coded as the file codes them.
void CropToAreaRows(const std::string& path, const std::string& crop) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error("cannot open " + path);
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);  // an error ends the process with libjpeg's message
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  const int imcu_height = cinfo.max_v_samp_factor * DCTSIZE;
  const int rows = (kPictureArea.height + imcu_height - 1) / imcu_height * imcu_height;
  std::vector<std::string> arguments = {"jpegtran", "-copy", "none"};
  if (cinfo.progressive_mode) arguments.push_back("-progressive");
  if (cinfo.restart_interval != 0) {
    arguments.insert(arguments.end(), {"-restart", std::to_string(cinfo.restart_interval) + "B"});
  }
  arguments.insert(
      arguments.end(),
      {"-crop", std::to_string(cinfo.image_width) + "x" + std::to_string(rows) + "+0+0", "-outfile",
       crop, path});
  const bool progressive = cinfo.progressive_mode != 0;
  const auto width = static_cast<int>(cinfo.image_width);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(file);
  if (!RunProgram(arguments)) throw std::runtime_error("jpegtran cannot crop " + path);
  testing_support::JpegHeader header = testing_support::ReadJpegHeader(crop);
  if (header.width != width || header.height != rows || header.progressive != progressive) {
    throw std::runtime_error("jpegtran's crop of " + path + " is not the area's rows");
  }
  // Also reads the crop into the page cache.
  if (!RunProgram({"djpeg", "-dct", "int", "-outfile", "/dev/null", crop})) {
    throw std::runtime_error("djpeg cannot decode " + crop);
  }
}
#endif

// Ours must show what a full decode shows: the same size and the same pixels in the area.
void CheckSamePixels(const std::string& path) {
  toolkit::TPicture picture;
  picture.SetVisibleRegion([] { return kPictureArea; });
  picture.LoadFromFile(path);
  testing_support::ReferencePicture full = testing_support::DecodeReference(path);
  const toolkit::Raster& raster = *picture.Graphic();
  bool same = picture.Width() == full.width && picture.Height() == full.height &&
              raster.Width() == kPictureArea.width && raster.Height() == kPictureArea.height;
  for (int y = 0; same && y < raster.Height(); ++y) {
    same =
        std::memcmp(raster.Row(y), full.pixels.get() + std::size_t(y) * std::size_t(full.width) * 4,
                    raster.Stride()) == 0;
  }
  if (!same)
    throw std::runtime_error("TPicture and the libjpeg loop decode " + path + " differently");
}

// Keeps the console output and collects each run's time by file and contender.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      if (run.error_occurred) {
        failed_ = true;
        continue;
      }
      // "<file>/<contender>/round:<n>/..."
      std::string name = run.benchmark_name();
      std::string key = name.substr(0, name.find('/', name.find('/') + 1));
      times_[key].push_back(run.GetAdjustedRealTime());
    }
  }

  bool Failed() const { return failed_; }
  const std::map<std::string, std::vector<double>>& Times() const { return times_; }

 private:
  bool failed_ = false;
  std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: picture_load_bench PICTURE_DIRECTORY RESULTS_FILE [ROUNDS]\n";
    return 2;
  }
  const std::string directory = argv[1];
  const std::string results_path = argv[2];
  const int rounds = argc == 4 ? std::stoi(argv[3]) : 11;

  struct File {
    const char* key;
    std::string path;
    bool progressive;
    bool peers;
  };
  std::vector<File> files = {
      {"baseline", directory + "/baseline.jpg", false, true},
      {"progressive", directory + "/progressive.jpg", true, true},
      {"restart_row", directory + "/restart-row.jpg", false, true},
      {"restart_4", directory + "/restart-4.jpg", false, true},
      {"progressive_restarts", directory + "/progressive-restarts.jpg", true, true},
      {"large", directory + "/baseline-102mp.jpg", false, false}};
  using Function = void (*)(benchmark::State&, const std::string&);
  struct Contender {
    const char* key;
    Function function;
    bool on_crop = false;
  };
  const std::vector<Contender> contenders = {
      {"ours", LoadOurs},     {"floor", LoadFloor},
#ifndef _WIN32
      {"pixbuf", LoadPixbuf}, {"djpeg", LoadDjpeg}, {"djpeg_rows", LoadDjpeg, true},
#endif
  };

  // The area's rows of each file the peers load, by the file's key.
  std::map<std::string, std::string> crops;
  try {
    for (const File& file : files) {
      if (testing_support::ReadJpegHeader(file.path).progressive != file.progressive) {
        throw std::runtime_error(file.path + " is not a " +
                                 (file.progressive ? "progressive" : "baseline") + " JPEG");
      }
      // Also reads the file into the page cache.
      CheckSamePixels(file.path);
#ifndef _WIN32
      if (!file.peers) continue;
      // Beside the results, which the caller's directory holds.
      std::string& crop = crops[file.key];
      crop = (std::filesystem::path(results_path).parent_path() /
              (std::string(file.key) + "-area-rows.jpg"))
                 .string();
      CropToAreaRows(file.path, crop);
      // Reads GdkPixbuf's JPEG module into memory.
      GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(file.path.c_str(), nullptr);
      if (pixbuf == nullptr) throw std::runtime_error("GdkPixbuf cannot read " + file.path);
      g_object_unref(pixbuf);
#endif
    }
  } catch (const std::exception& error) {
    std::cerr << "picture_load_bench: " << error.what() << "\n";
    return 1;
  }

  for (const File& file : files) {
    const std::size_t count = file.peers ? contenders.size() : 2;
    for (int round = 0; round < rounds; ++round) {
      for (std::size_t i = 0; i < count; ++i) {
        const Contender& c = contenders[(i + static_cast<std::size_t>(round)) % count];
        std::string name = std::string(file.key) + "/" + c.key + "/round:" + std::to_string(round);
        benchmark::RegisterBenchmark(name.c_str(), c.function,
                                     c.on_crop ? crops[file.key] : file.path)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
      }
    }
  }

  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.Failed()) {
    std::cerr << "picture_load_bench: a contender failed\n";
    return 1;
  }

  std::ofstream results(results_path);
  for (const auto& [key, times] : reporter.Times()) {
    // "baseline/ours" becomes "load.baseline.ours": milliseconds, median then min and max.
    std::string name = "load." + key;
    std::replace(name.begin(), name.end(), '/', '.');
    bench::WriteSeries(results, name, times);
  }
  if (!results) {
    std::cerr << "picture_load_bench: cannot write " << results_path << "\n";
    return 1;
  }
  return 0;
}
