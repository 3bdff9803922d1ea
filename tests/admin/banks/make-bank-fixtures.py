#!/usr/bin/python3
"""Writes the question workbooks that the bank tests read, into fixtures/.

Needs openpyxl (Debian's python3-openpyxl), a writer independent of the kernel's own.
The files are committed; run this again only after changing a case.
"""
import datetime
import os

import openpyxl

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
TITLES = ["题型", "题干", "选项A", "选项B", "选项C", "选项D", "选项E", "选项F", "答案", "分数", "附件", "题目解析"]

WORKBOOKS = {
    "数学.xlsx": [TITLES,
                 ["单选题", "1+1=?", "1", "2", "3", "4", None, None, "B", 2, None, "加法"],
                 ["判断题", "2>1", None, None, None, None, None, None, "对", 1, None, None],
                 ["填空题", "3+4=__", None, None, None, None, None, None, "7", 1.5, None, None]],
    "语文.xlsx": [TITLES,
                 ["多选题", "哪些是汉字？", "甲", "乙", "a", "b", None, None, "AB", 3, "poem.txt", None],
                 ["问答题", "写一句诗。", None, None, None, None, None, None, "床前明月光", 5, None, None]],
    # Named after the part before the first dot: bank "a".
    "a.b.xlsx": [TITLES,
                 ["单选题", "一", "x", "y", None, None, None, None, "A", 1, None, None],
                 ["单选题", "二", "x", "y", None, None, None, None, "B", 1, None, None]],
    # A sheet as someone types it: 题号 that must not become ids, an unknown type name,
    # a question without text, a blank row.
    "混合.xlsx": [["题号"] + TITLES,
                 [1, "单选题", "保留一", "x", "y", None, None, None, None, "A", 1, None, None],
                 [2, "连线题", "未知题型", None, None, None, None, None, None, "A", 1, None, None],
                 [3, "判断题", None, None, None, None, None, None, None, "对", 1, None, None],
                 [],
                 [5, "问答题", "保留二", None, None, None, None, None, None, "答", 4, None, None]],
}


def main():
    stamp = datetime.datetime(2024, 1, 1)
    for name, rows in WORKBOOKS.items():
        wb = openpyxl.Workbook()
        wb.properties.created = stamp
        wb.properties.modified = stamp
        ws = wb.active
        ws.title = "题目"
        for r, row in enumerate(rows, start=1):
            for c, value in enumerate(row, start=1):
                if value is not None:
                    ws.cell(r, c, value)
        wb.save(os.path.join(HERE, name))


if __name__ == "__main__":
    main()
