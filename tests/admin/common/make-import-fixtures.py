#!/usr/bin/python3
"""Writes the workbook that the console's import dialog tests read: fixtures/examinees.xlsx.

Needs openpyxl (Debian's python3-openpyxl). One sheet per case of the header-row and
title-matching rules. The file is committed; run this again only after changing a case.
"""
import datetime
import os

import openpyxl

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "examinees.xlsx")
TITLES = ["考号", "姓名", "性别", "部门"]

CASES = {
    # A merged title above the header row.
    "合并标题": [["2024年度考生名单"], TITLES,
                 [1001, "张三", "男", "安全部"],
                 [1002, "李四", "女", "生产部"]],
    # Titles in another order than the dialog's list, and one it does not want.
    "顺序不同": [["部门", "备注", "姓名", "考号", "性别"],
                 ["安全部", "新员工", "王五", 2001, "男"],
                 ["生产部", None, "赵六", 2002, "女"]],
    # "姓名 " with a trailing space is not "姓名".
    "尾随空格": [["考号", "姓名 ", "性别", "部门"],
                 [3001, "孙七", "男", "安全部"],
                 [3002, "周八", "女", "生产部"]],
    # Titles and a single row: nothing to import.
    "一行数据": [TITLES, [4001, "吴九", "男", "安全部"]],
    # A cell of spaces and an empty row between two rows.
    "空白单元": [TITLES,
                 [5001, "   ", "男", "  安全部  "],
                 [],
                 [5003, "郑十", "女", "生产部"]],
}


def main():
    wb = openpyxl.Workbook()
    stamp = datetime.datetime(2024, 1, 1)
    wb.properties.created = stamp
    wb.properties.modified = stamp
    first = True
    for name, rows in CASES.items():
        ws = wb.active if first else wb.create_sheet(name)
        ws.title = name
        first = False
        for r, row in enumerate(rows, start=1):
            for c, value in enumerate(row, start=1):
                if value is not None:
                    ws.cell(r, c, value)
    wb["合并标题"].merge_cells("A1:F1")
    wb.save(OUT)


if __name__ == "__main__":
    main()
