#include "core/wrap_file_utils.h"

#include <string>
#include <string_view>

#include "core/file_utils.h"
#include "kiln/assets/texture.h"
#include "lbind/lbind.h"

namespace vorn {

void RegisterFileUtils(lbind::State& state) {
  using F = FileUtils;
  // Lua strings are bytes and text alike: scripts get the text forms of the
  // writes, which raise a Lua error when they fail.
  using WriteText = void (*)(const std::string&, std::string_view);
  state.Global()
      .Class<FileUtils>("FileUtils")
      .Static<&F::ConcatString>("ConcatString")
      .Static<&F::GetDataResPath>("GetDataResPath")
      .Static<&F::GetDataResPath2>("GetDataResPath2")
      .Static<&F::GetDataPath>("GetDataPath")
      .Static<&F::GetAppResPath>("GetAppResPath")
      .Static<&F::GetAppResPath2>("GetAppResPath2")
      .Static<&F::GetRootPath>("GetRootPath")
      .Static<&F::GetAppRawPath>("GetAppRawPath")
      .Static<&F::GetAppPath>("GetAppPath")
      .Static<&F::GetRelativeResPath>("GetRelativeResPath")
      .Static<&F::GetCdnResPath>("GetCdnResPath")
      .Static<&F::GetResRootPath>("GetResRootPath")
      .Static<&F::IsResInApp>("IsResInApp", lbind::Defaults(false))
      .Static<&F::IsResInData>("IsResInData")
      .Static<&F::IsFileInApp>("IsFileInApp")
      .Static<&F::IsFileInData>("IsFileInData")
      .Static<&F::IsFileInRoot>("IsFileInRoot")
      .Static<&F::GetFileSizeByPath>("GetFileSizeByPath")
      .Static<&F::ReadResBytesInApp>("ReadResBytesInApp")
      .Static<&F::ReadResStringInApp>("ReadResStringInApp")
      .Static<&F::ReadResBytesInData>("ReadResBytesInData")
      .Static<&F::ReadResStringInData>("ReadResStringInData")
      .Static<&F::ReadResStringInRoot>("ReadResStringInRoot")
      .Static<&F::ReadResBytes>("ReadResBytes")
      .Static<&F::ReadResString>("ReadResString")
      .Static<&F::ReadFileBytesInApp>("ReadFileBytesInApp")
      .Static<&F::ReadFileStringInApp>("ReadFileStringInApp")
      .Static<&F::ReadFileBytesInData>("ReadFileBytesInData")
      .Static<&F::ReadFileStringInData>("ReadFileStringInData")
      .Static<&F::ReadFileStringInRoot>("ReadFileStringInRoot")
      .Static<&F::ReadShareFileBytesInData>("ReadShareFileBytesInData")
      .Static<&F::ReadShareFileStringInData>("ReadShareFileStringInData")
      .Static<&F::ReadFileBytesByPath>("ReadFileBytesByPath")
      .Static<&F::LoadTextureFromPath>("LoadTextureFromPath")
      .Static<&F::GetLuaStatus>("GetLuaStatus")
      .Static<&F::ListFiles>("ListFiles")
      .Static<&F::GetResFullFilePaths>("GetResFullFilePaths", lbind::Defaults(std::string()))
      .Static<&F::GetResTopFilePaths>("GetResTopFilePaths", lbind::Defaults(std::string()))
      .Static<&F::GetResTopDirPaths>("GetResTopDirPaths", lbind::Defaults(std::string()))
      .Static<&F::GetFiles>("GetFiles", lbind::Defaults(std::string("*.*"), 0))
      .Static<static_cast<WriteText>(&F::WriteRes)>("WriteRes")
      .Static<static_cast<WriteText>(&F::WriteFile)>("WriteFile")
      .Static<static_cast<WriteText>(&F::WriteFile2Root)>("WriteFile2Root")
      .Static<&F::CreateResDirectory>("CreateResDirectory")
      .Static<&F::CreateFileDirectory>("CreateFileDirectory")
      .Static<&F::DeleteRes>("DeleteRes")
      .Static<&F::DeleteFile>("DeleteFile")
      .Static<&F::DeleteResDirectory>("DeleteResDirectory")
      .Static<&F::DeleteFileDirectory>("DeleteFileDirectory")
      .Static<&F::DeleteFileDirectoryInRoot>("DeleteFileDirectoryInRoot")
      .Static<&F::CopyRes>("CopyRes")
      .Static<&F::CopyFile>("CopyFile")
      .Static<&F::CopyRes2File>("CopyRes2File")
      .Static<&F::MoveRes2File>("MoveRes2File")
      .Static<&F::CopyFile2Res>("CopyFile2Res")
      .Static<&F::CopyFile2Root>("CopyFile2Root")
      .Static<&F::CopyRootFile2Root>("CopyRootFile2Root")
      .Static<&F::MoveRootFile2Root>("MoveRootFile2Root")
      .Static<&F::CopyResDirectory>("CopyResDirectory")
      .Static<&F::CopyFileDirectory>("CopyFileDirectory")
      .Static<&F::CopyRes2FileDirectory>("CopyRes2FileDirectory")
      .Static<&F::CopyFile2ResDirectory>("CopyFile2ResDirectory");
}

}  // namespace vorn
