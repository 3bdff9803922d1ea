#!/usr/bin/python3
"""Writes the workbooks that the console's import dialog tests read: fixtures/examinees.xlsx
and fixtures/no-sheets.xlsx (a workbook whose sheet list is empty).

Needs openpyxl (Debian's python3-openpyxl). One sheet per case of the header-row and
title-matching rules. The file is committed; run this again only after changing a case.
"""
import datetime
import os
import zipfile

import openpyxl

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
OUT = os.path.join(FIXTURES, "examinees.xlsx")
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
    # "姓名 " with a trailing space is "姓名".
    "尾随空格": [["考号", " 姓名 ", "性别", "部门"],
                 [3001, "孙七", "男", "安全部"],
                 [3002, "周八", "女", "生产部"]],
    # Titles and a single row.
    "一行数据": [TITLES, [4001, "吴九", "男", "安全部"]],
    # A cell of spaces and an empty row between two rows.
    "空白单元": [TITLES,
                 [5001, "   ", "男", "  安全部  "],
                 [],
                 [5003, "郑十", "女", "生产部"]],
    # A merged title above the titles and 部门 merged over the rows of two people (E4:E5).
    "合并部门": [["2024年度考生名单"], ["考号", "姓名", "性别", "岗位", "部门"],
                 [6001, "冯一", "男", "司机", "运输部"],
                 [6002, "陈二", "女", "调度", "安全部"],
                 [6003, "褚三", "男", "司机"],
                 [6004, "卫四", "女", "文员", "安全生产监督管理部第一科室"]],
    # Data without a title row.
    "没有标题": [[7001, "蒋五", "男", "安全部"], [7002, "沈六", "女", "生产部"]],
}


# A workbook package with every part a workbook needs, but no sheet.
NO_SHEETS = {
    "[Content_Types].xml":
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" '
        'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '</Types>',
    "_rels/.rels":
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" '
        'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" '
        'Target="xl/workbook.xml"/></Relationships>',
    "xl/workbook.xml":
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets/></workbook>',
    "xl/_rels/workbook.xml.rels":
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"/>',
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
    wb["合并部门"].merge_cells("A1:E1")
    wb["合并部门"].merge_cells("E4:E5")
    wb.save(OUT)

    with zipfile.ZipFile(os.path.join(FIXTURES, "no-sheets.xlsx"), "w", zipfile.ZIP_DEFLATED) as package:
        for name, text in NO_SHEETS.items():
            package.writestr(zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0)), text.encode("utf-8"))


if __name__ == "__main__":
    main()
