/*
 * Prints a fixed lesson row by row, so the order of the table is the order on the screen; no
 * session state is read or changed.
 */
#include "replies/teaching_instructions.h"

#include "state/big5_literal.h"

namespace vx {

namespace {

const Big5Literal kTeachingInstructions[] = {
    "好呀"_big5,
    "不過你在教我之前要照下規定喔"_big5,
    "叫我記東西時,前面要加 \\\\ "_big5,
    "英文兩旁要加[,] "_big5,
    "如 [student] 懂嗎?"_big5,
    "中文要寫在英文的後面"_big5,
    "中文也要加[,]"_big5,
    "如 [學生]"_big5,
    "例:"_big5,
    "\\\\ ㄟ..[student] 就是 [學生] 的意思"_big5,
    " 懂嗎?"_big5,
    "記其他東西也是一樣喔..."_big5,
};

}  // namespace

void showTeachingInstructions(Console& console) {
  for (const Big5Literal& line : kTeachingInstructions) console.printLine(line);
}

}  // namespace vx
