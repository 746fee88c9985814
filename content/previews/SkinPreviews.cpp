#include "content/previews/SkinPreviews.h"

#include <string>
#include <system_error>
#include <utility>

#include <glm/vec4.hpp>

#include "content/ContentError.h"
#include "content/previews/BlobPreview.h"
#include "content/previews/SkinCatalogue.h"

namespace content {

std::vector<std::filesystem::path> GenerateSkinPreviews(const std::filesystem::path& assetsDir,
                                                        const std::filesystem::path& outDir) {
  const std::vector<std::string> ids = ReadSkinList(assetsDir / "ShopData.json");
  std::vector<std::pair<std::string, glm::vec4>> skins;
  std::string problems;
  for (const std::string& id : ids) {
    try {
      skins.emplace_back(id, ReadSkinMainColor(assetsDir / "Skins" / (id + ".json")));
    } catch (const ContentError& e) {
      problems += problems.empty() ? "" : "\n";
      problems += e.what();
    }
  }
  if (!problems.empty()) throw ContentError(problems);

  const std::filesystem::path previewDir = outDir / "Skins" / "Preview";
  std::error_code ec;
  std::filesystem::create_directories(previewDir, ec);
  if (ec) throw ContentError(previewDir.string() + ": cannot create folder: " + ec.message());
  std::vector<std::filesystem::path> written;
  for (const auto& [id, color] : skins) {
    const std::filesystem::path file = previewDir / (id + ".png");
    WritePng(file, RenderBlobPreview(color));
    written.push_back(file);
  }
  return written;
}

}  // namespace content
