/*
 * Maps error codes to messages and ends a run by throwing. The raise functions pack the code, the
 * raising site's location and an optional note into a RunError, without the message, which
 * messageOf finds from the code. endRun and breakRun throw empty types, so a catcher tells those
 * endings apart by type alone.
 */
#include "state/errors.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "state/big5_literal.h"

namespace vx {

namespace {

struct ErrorMessage {
  ErrorCode code;
  Big5Literal message;
};

const ErrorMessage kErrorMessages[] = {
    {ErrorCode::IllegalFunctionCall, "不正確的函數呼叫"_big5},
    {ErrorCode::Overflow, "超值溢位"_big5},
    {ErrorCode::OutOfMemory, "記憶體空間不足"_big5},
    {ErrorCode::SubscriptOutOfRange, "陣列註標超出範圍"_big5},
    {ErrorCode::DuplicateDefinition, "重覆定義"_big5},
    {ErrorCode::TypeMismatch, "型態不一致"_big5},
    {ErrorCode::OutOfStringSpace, "字串空間不足"_big5},
    {ErrorCode::DeviceFault, "設備有錯誤"_big5},
    {ErrorCode::BadFileNameOrNumber, "檔案名稱或編號錯誤"_big5},
    {ErrorCode::FileNotFound, "檔案找不到"_big5},
    {ErrorCode::BadFileMode, "檔案存取模式錯誤"_big5},
    {ErrorCode::FileAlreadyOpen, "檔案已開啟"_big5},
    {ErrorCode::DeviceIoError, "設備輸入/輸出錯誤"_big5},
    {ErrorCode::DiskFull, "磁碟已滿"_big5},
    {ErrorCode::InputPastEnd, "檔案中已無資料"_big5},
    {ErrorCode::TooManyFiles, "使用太多檔案"_big5},
    {ErrorCode::PermissionDenied, "磁片或檔案有防寫保護"_big5},
    {ErrorCode::DiskNotReady, "磁碟未準備好"_big5},
    {ErrorCode::DiskMediaError, "磁碟媒體有錯誤"_big5},
    {ErrorCode::PathFileAccessError, "路徑或檔案存取錯誤"_big5},
    {ErrorCode::PathNotFound, "路徑找不到"_big5},
};

const Big5Literal kUnprintableError = "無法列印的錯誤"_big5;

}  // namespace

const Big5Literal& messageOf(ErrorCode code) {
  for (const ErrorMessage& row : kErrorMessages)
    if (row.code == code) return row.message;
  // Reached for a code without a row; like the rows, this object is static, so the reference stays
  // valid.
  return kUnprintableError;
}

// The location names the raising site: a hash of the source file's name and the line in it,
// so it is stable from run to run and from machine to machine.
std::string locationOf(const char* file, int line) {
  std::string_view name = file;
  // Drops the directories, so "src/state/errors.cpp" and "errors.cpp" give the same location
  // wherever the tree is built.
  if (auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  // A 32-bit FNV-1a hash, which relies on unsigned arithmetic wrapping.
  unsigned hash = 2166136261u;
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", (hash ^ (hash >> 16)) & 0xFFFFu,
                static_cast<unsigned>(line) & 0xFFFFu);
  return text;
}

void raiseError(ErrorCode code, const char* file, int line) {
  throw RunError{code, locationOf(file, line), {}};
}

void raiseErrorWithNote(ErrorCode code, std::string note, const char* file, int line) {
  throw RunError{code, locationOf(file, line), std::move(note)};
}

void endRun() { throw RunEnded{}; }

void breakRun() { throw RunBroken{}; }

}  // namespace vx
