#include "replies/teaching_instructions.h"

#include "state/big5_literal.h"

namespace vx {

namespace {

const Big5Literal kTeachingInstructions[] = {
    "好呀",
    "不過你在教我之前要照下規定喔",
    "叫我記東西時,前面要加 \\\\ ",
    "英文兩旁要加[,] ",
    "如 [student] 懂嗎?",
    "中文要寫在英文的後面",
    "中文也要加[,]",
    "如 [學生]",
    "例:",
    "\\\\ ㄟ..[student] 就是 [學生] 的意思",
    " 懂嗎?",
    "記其他東西也是一樣喔...",
};

}  // namespace

void showTeachingInstructions(Console& console) {
  for (const Big5Literal& line : kTeachingInstructions) console.printLine(line);
}

}  // namespace vx
