#include "runtime/files/append_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/file_map.h"
#include "runtime/files/field_reader.h"
#include "support/temp_directory.h"

namespace vx {
namespace {

class AppendEndTest : public ::testing::Test {
 protected:
  std::string path() const { return here.pathOf("t.dat"); }
  host::File opened() const {
    host::OpenRules rules;
    rules.access = host::OpenRules::Access::ReadWrite;
    return std::move(*host::File::open(path(), rules));
  }
  void append(const std::string& record) {
    std::unique_ptr<AppendFile> file = AppendFile::open(opened());
    file->write(record);
    file->close();
  }
  std::string file() const { return here.read("t.dat"); }
  std::string readable() const {
    std::string bytes = file();
    return bytes.substr(0, readableEnd(bytes));
  }

  testing::TempDirectory here;
};

// What a table that could not be cut back ends with: Ctrl+Z after Ctrl+Z, further back than the
// bytes an append looks at for one.
TEST_F(AppendEndTest, ARunOfCtrlZReachingTheEndIsOneEndMark) {
  here.write("t.dat", "a\r\n" + std::string(300, '\x1A'));
  append("c\r\n");
  EXPECT_EQ(file(), "a\r\nc\r\n");
  here.write("t.dat", "a\r\n" + std::string(300, '\x1A') + "x");
  append("c\r\n");
  EXPECT_EQ(readable(), "a\r\nc\r\n");
}

// A run maps the table it reads; a system that cannot cut a mapped file back gets the bytes past
// the record hidden instead, and the next append writes over them.
TEST_F(AppendEndTest, WhatAMappedTableCannotHaveCutIsHidden) {
  const std::string data = "a\r\n\x1Ajunk after the end of the data";
  here.write("t.dat", data);
  std::optional<host::MappedFile> mapping;
  {
    host::File reader = std::move(*host::File::open(path(), {}));
    mapping = std::move(*host::MappedFile::of(reader, data.size()));
  }
  append("c\r\n");
  EXPECT_EQ(readable(), "a\r\nc\r\n");
  std::string after = file().substr(readable().size());
  EXPECT_EQ(after, std::string(after.size(), '\x1A'));
  append("d\r\n");
  EXPECT_EQ(readable(), "a\r\nc\r\nd\r\n");
  EXPECT_EQ(mapping->bytes().substr(0, 3), "a\r\n");
  mapping.reset();
  append("e\r\n");
  EXPECT_EQ(file(), "a\r\nc\r\nd\r\ne\r\n");
}

}  // namespace
}  // namespace vx
