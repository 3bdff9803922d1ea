#!/usr/bin/python3
"""Prints, as JSON, what openpyxl reads from the first sheet of an .xlsx file: sheet
names, each cell's value, data type (n, s, b, f) and boldness, and column widths.
The export tests use it as a reader independent of the kernel's own."""
import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter

book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
rows = [[{'value': cell.value, 'type': cell.data_type, 'bold': bool(cell.font.b)} for cell in row]
        for row in sheet.iter_rows()]
widths = [sheet.column_dimensions[get_column_letter(c)].width for c in range(1, sheet.max_column + 1)]
json.dump({'sheets': book.sheetnames, 'rows': rows, 'widths': widths}, sys.stdout, ensure_ascii=False, default=str)
