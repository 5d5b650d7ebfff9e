#include "state/errors.h"

#include <cstdio>
#include <string_view>

namespace vx {

const char* messageOf(ErrorCode code) {
  switch (code) {
    case ErrorCode::IllegalFunctionCall:
      return "不正確的函數呼叫";
    case ErrorCode::Overflow:
      return "超值溢位";
    case ErrorCode::OutOfMemory:
      return "記憶體空間不足";
    case ErrorCode::SubscriptOutOfRange:
      return "陣列註標超出範圍";
    case ErrorCode::DuplicateDefinition:
      return "重覆定義";
    case ErrorCode::TypeMismatch:
      return "型態不一致";
    case ErrorCode::OutOfStringSpace:
      return "字串空間不足";
    case ErrorCode::DeviceFault:
      return "設備有錯誤";
    case ErrorCode::BadFileNameOrNumber:
      return "檔案名稱或編號錯誤";
    case ErrorCode::FileNotFound:
      return "檔案找不到";
    case ErrorCode::BadFileMode:
      return "檔案存取模式錯誤";
    case ErrorCode::FileAlreadyOpen:
      return "檔案已開啟";
    case ErrorCode::DeviceIoError:
      return "設備輸入/輸出錯誤";
    case ErrorCode::DiskFull:
      return "磁碟已滿";
    case ErrorCode::InputPastEnd:
      return "檔案中已無資料";
    case ErrorCode::TooManyFiles:
      return "使用太多檔案";
    case ErrorCode::PermissionDenied:
      return "磁片或檔案有防寫保護";
    case ErrorCode::DiskNotReady:
      return "磁碟未準備好";
    case ErrorCode::DiskMediaError:
      return "磁碟媒體有錯誤";
    case ErrorCode::PathFileAccessError:
      return "路徑或檔案存取錯誤";
    case ErrorCode::PathNotFound:
      return "路徑找不到";
  }
  return "無法列印的錯誤";
}

// The location names the raising site: a hash of the source file's name and the line in it,
// so it is stable from run to run and from machine to machine.
std::string locationOf(const char* file, int line) {
  std::string_view name = file;
  if (auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  unsigned hash = 2166136261u;
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", (hash ^ (hash >> 16)) & 0xFFFFu,
                static_cast<unsigned>(line) & 0xFFFFu);
  return text;
}

void raiseError(ErrorCode code, const char* file, int line) {
  throw RunError{code, locationOf(file, line)};
}

void endRun() { throw RunEnded{}; }

void breakRun() { throw RunBroken{}; }

}  // namespace vx
