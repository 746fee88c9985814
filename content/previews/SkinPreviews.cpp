/*
 * Turns the skin catalogue into PNG files in three passes: read the figures, draw them in
 * parallel, then write them one by one. The passes share index-aligned vectors, so images[i]
 * belongs to skins[i] and the returned paths keep catalogue order. Only the drawing leaves the
 * calling thread.
 */
#include "content/previews/SkinPreviews.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "content/ContentError.h"
#include "content/previews/BlobPreview.h"
#include "content/previews/SkinCatalogue.h"

namespace content {

std::vector<std::filesystem::path> GenerateSkinPreviews(const std::filesystem::path& assetsDir,
                                                        const std::filesystem::path& outDir) {
  const std::vector<std::string> ids = ReadSkinList(assetsDir / "ShopData.json");
  std::vector<std::pair<std::string, SkinFigure>> skins;
  std::string problems;
  for (const std::string& id : ids) {
    try {
      skins.emplace_back(id, ReadSkinFigure(assetsDir / "Skins" / (id + ".json"), assetsDir));
    } catch (const ContentError& e) {
      problems += problems.empty() ? "" : "\n";
      problems += e.what();
    }
  }
  // Past this check no id was skipped, so skins matches ids one to one.
  if (!problems.empty()) throw ContentError(problems);

  const std::filesystem::path previewDir = outDir / "Skins" / "Preview";
  std::error_code ec;
  std::filesystem::create_directories(previewDir, ec);
  if (ec) throw ContentError(previewDir.string() + ": cannot create folder: " + ec.message());
  // The pictures are independent: a few threads draw them (a build runs other jobs beside this one).
  std::vector<PreviewImage> images(skins.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // Each next++ hands out an index once and images already has its full size, so threads fill
    // separate elements without a lock.
    for (std::size_t i = next++; i < skins.size(); i = next++) images[i] = RenderSkinPreview(skins[i].second);
  };
  // hardware_concurrency may return 0, which the clamp lifts to 1; 8 gives 4, meaning three pool
  // threads plus this one.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  std::vector<std::filesystem::path> written;
  for (std::size_t i = 0; i < skins.size(); ++i) {
    const std::filesystem::path file = previewDir / (skins[i].first + ".png");
    WritePng(file, images[i]);
    written.push_back(file);
  }
  return written;
}

}  // namespace content
