#!/usr/bin/python3
"""Makes the workbooks that the spreadsheet tests beside it read, into fixtures/.

openpyxl (Debian's python3-openpyxl, for the system interpreter) is the independent
writer. What it cannot write itself -- shared strings (it writes inline strings),
rich-text runs, cached formula results, escaped characters, damaged or hostile
files -- is put in by editing the XML parts it wrote, so each file stays close to
what spreadsheet programs produce. Output is byte-for-byte reproducible.
"""
import datetime
import io
import os
import re
import struct
import zipfile

import openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'fixtures')
FIXED_TIME = (2024, 1, 1, 0, 0, 0)
MAIN_NS = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
REL_NS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'


def new_workbook(epoch=None):
    wb = openpyxl.Workbook()
    if epoch:
        wb.epoch = epoch
    stamp = datetime.datetime(2024, 1, 1)
    wb.properties.created = stamp
    wb.properties.modified = stamp
    return wb


def parts_of(wb):
    buffer = io.BytesIO()
    wb.save(buffer)
    with zipfile.ZipFile(buffer) as z:
        return {name: z.read(name) for name in z.namelist()}


def write_zip(name, parts, level=6):
    path = os.path.join(OUT, name)
    with zipfile.ZipFile(path, 'w') as z:
        for part, data in parts.items():
            info = zipfile.ZipInfo(part, FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data, compresslevel=level)
    return path


def text(parts, part):
    return parts[part].decode('utf-8')


def set_text(parts, part, value):
    parts[part] = value.encode('utf-8')


def sheet_part(index):
    return 'xl/worksheets/sheet%d.xml' % index


def replace_cell(parts, part, ref, cell_xml):
    """Replaces the whole <c r="ref"> element of a sheet part."""
    xml = text(parts, part)
    pattern = re.compile(r'<c r="%s"[^>]*?(/>|>.*?</c>)' % ref)
    assert pattern.search(xml), ref
    set_text(parts, part, pattern.sub(lambda m: cell_xml, xml, count=1))


def share_strings(parts, extra_items=()):
    """Moves every inline string of every sheet into a shared-strings part, as Excel
    stores them; extra_items are <si> bodies appended after them. Returns the index of
    the first extra item."""
    strings = []
    index = {}

    def shared(m):
        value = m.group(2)
        if value not in index:
            index[value] = len(strings)
            strings.append(value)
        return '<c r="%s" t="s"><v>%d</v></c>' % (m.group(1), index[value])

    inline = re.compile(r'<c r="([A-Z]+[0-9]+)"[^>]*t="inlineStr"[^>]*><is><t[^>]*>(.*?)</t></is></c>', re.S)
    for part in [p for p in parts if p.startswith('xl/worksheets/')]:
        set_text(parts, part, inline.sub(shared, text(parts, part)))
    items = ['<si><t xml:space="preserve">%s</t></si>' % s for s in strings]
    first_extra = len(items)
    items += ['<si>%s</si>' % body for body in extra_items]
    set_text(parts, 'xl/sharedStrings.xml',
             '<sst xmlns="%s" count="%d" uniqueCount="%d">%s</sst>' % (MAIN_NS, len(items), len(items), ''.join(items)))
    set_text(parts, 'xl/_rels/workbook.xml.rels', text(parts, 'xl/_rels/workbook.xml.rels').replace(
        '</Relationships>',
        '<Relationship Type="%s/sharedStrings" Target="sharedStrings.xml" Id="rIdStrings"/></Relationships>' % REL_NS))
    set_text(parts, '[Content_Types].xml', text(parts, '[Content_Types].xml').replace(
        '</Types>',
        '<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
        'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>'))
    return first_extra


def values():
    """One value of each kind in column B; column A says what it is."""
    wb = new_workbook()
    ws = wb.active
    ws.title = '数值'
    rows = [
        ('共享字符串', '题目'),
        ('整数', 3),
        ('小数', 2.5),
        ('整值小数', 3.0),
        ('十五位有效数字', '@'),
        ('真', True),
        ('假', False),
        ('日期', datetime.date(2024, 5, 1)),
        ('日期时间', datetime.datetime(2024, 5, 1, 8, 30)),
        ('时间', datetime.time(8, 30)),
        ('中文日期格式', 45413),
        ('两位小数格式', 2.5),
        ('百分比格式', 0.25),
        ('公式数值', '=B2+1'),
        ('公式文本', '@'),
        ('错误值', '@'),
        ('内联字符串', '@'),
        ('富文本', '@'),
        ('转义字符', '@'),
        ('空单元格', None),
        ('长整数', 13800138000),
        ('很小的数', 1e-8),
        ('前后空格', '  空格  '),
        ('负数', -7.25),
        ('数字文本', '0012'),
    ]
    for r, (label, value) in enumerate(rows, start=1):
        ws.cell(r, 1, label)
        if value is not None:
            ws.cell(r, 2, value)
    ws['B11'].number_format = 'yyyy"年"m"月"d"日"'
    ws['B12'].number_format = '0.00'
    ws['B13'].number_format = '0%'
    parts = parts_of(wb)
    rich = share_strings(parts, [
        '<r><rPr><b/></rPr><t>粗体</t></r><r><t xml:space="preserve"> 普通</t></r>'
        '<rPh sb="0" eb="2"><t>cuti</t></rPh><phoneticPr fontId="1"/>'])
    sheet = sheet_part(1)
    replace_cell(parts, sheet, 'B5', '<c r="B5"><v>0.30000000000000004</v></c>')
    replace_cell(parts, sheet, 'B14', '<c r="B14"><f>B2+1</f><v>4</v></c>')
    replace_cell(parts, sheet, 'B15', '<c r="B15" t="str"><f>"a"&amp;"b"</f><v>ab</v></c>')
    replace_cell(parts, sheet, 'B16', '<c r="B16" t="e"><f>1/0</f><v>#DIV/0!</v></c>')
    replace_cell(parts, sheet, 'B17', '<c r="B17" t="inlineStr"><is><t>内联文本</t></is></c>')
    replace_cell(parts, sheet, 'B18', '<c r="B18" t="s"><v>%d</v></c>' % rich)
    replace_cell(parts, sheet, 'B19', '<c r="B19" t="inlineStr"><is><t>第一行_x000D_第二行_x005F_x0041_</t></is></c>')
    write_zip('values.xlsx', parts)


def date1904():
    wb = new_workbook(CALENDAR_MAC_1904)
    wb.active['A1'] = datetime.date(2024, 5, 1)
    write_zip('date1904.xlsx', parts_of(wb))


def sheets():
    """Sheet parts named and placed unlike the tab order, the way workbooks look after
    sheets were moved, plus a sheet whose part is missing."""
    wb = new_workbook()
    names = ['第一', 'Second', '第三', '缺失']
    wb.active.title = names[0]
    for name in names[1:]:
        wb.create_sheet(name)
    for ws in wb.worksheets:
        ws['A1'] = ws.title
        ws['B2'] = 'x'
    parts = parts_of(wb)
    moves = {sheet_part(1): ('xl/worksheets/data/first.xml', 'worksheets/data/first.xml'),
             sheet_part(3): ('xl/worksheets/sheet9.xml', '../xl/worksheets/sheet9.xml'),
             sheet_part(4): (None, '/xl/worksheets/gone.xml')}
    rels = text(parts, 'xl/_rels/workbook.xml.rels')
    for old, (new, target) in moves.items():
        data = parts.pop(old)
        if new:
            parts[new] = data
        rels = rels.replace('Target="/%s"' % old, 'Target="%s"' % target)
    set_text(parts, 'xl/_rels/workbook.xml.rels', rels)
    share_strings(parts)
    write_zip('sheets.xlsx', parts)


def ranges():
    """The same block B3:D7 three times: with its dimension, without one, and with a
    stale dimension that misses cells. Merged ranges in a known order."""
    wb = new_workbook()
    titles = ['有维度', '无维度', '旧维度']
    wb.active.title = titles[0]
    for t in titles[1:]:
        wb.create_sheet(t)
    for ws in wb.worksheets:
        for r in range(3, 8):
            for c in range(2, 5):
                ws.cell(r, c, '%s%d' % ('ABCD'[c - 1], r))
    parts = parts_of(wb)
    merges = '<mergeCells count="3"><mergeCell ref="C6:D7"/><mergeCell ref="B3:C3"/><mergeCell ref="B5:B6"/></mergeCells>'
    for i in (1, 2, 3):
        xml = text(parts, sheet_part(i)).replace('</sheetData>', '</sheetData>' + merges)
        if i == 2:
            xml = re.sub(r'<dimension ref="[^"]*"/>', '', xml)
        if i == 3:
            xml = re.sub(r'<dimension ref="[^"]*"/>', '<dimension ref="A1:B2"/>', xml)
        set_text(parts, sheet_part(i), xml)
    share_strings(parts)
    write_zip('ranges.xlsx', parts)


def imports():
    """One sheet per case of the header-row and column-matching rules."""
    wb = new_workbook()
    header = ['题型', '题干', '答案', '分值', '备注', '解析 ', '题干']
    cases = {
        '题目': [header,
                 ['单选题', '  1+1=?  ', 'A', 2, '甲', '解析一', '重复列'],
                 ['判断题', '   ', '对', 2.5, None, '解析二', '重复列'],
                 [],
                 ['多选题', '题干五', 'AB', 3, None, None, '重复列']],
        '合并标题': [['2024年题库'], ['题干', '答案'], ['题一', 'A'], ['题二', 'B']],
        '一行数据': [['题干', '答案'], ['题一', 'A']],
        '两行数据': [['题干', '答案'], ['题一', 'A'], ['题二', 'B']],
        '单列': [['题干'], ['题一'], ['题二'], ['题三']],
        '无匹配': [['Question', 'Answer'], ['q1', 'A'], ['q2', 'B']],
        '空表': [],
    }
    wb.active.title = '题目'
    for title in list(cases)[1:]:
        wb.create_sheet(title)
    for title, rows in cases.items():
        ws = wb[title]
        for r, row in enumerate(rows, start=1):
            for c, value in enumerate(row, start=1):
                if value is not None:
                    ws.cell(r, c, value)
    wb['合并标题'].merge_cells('A1:F1')
    parts = parts_of(wb)
    share_strings(parts)
    write_zip('import.xlsx', parts)


def bad_files():
    with open(os.path.join(OUT, 'not-a-zip.xlsx'), 'wb') as f:
        f.write('题目,答案\n1+1,2\n'.encode('utf-8'))
    write_zip('plain-zip.xlsx', {'readme.txt': b'not a workbook'})
    # A word-processing package: a valid office document, but not a workbook.
    write_zip('document.xlsx', {
        '_rels/.rels': ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                        '<Relationship Id="rId1" Type="%s/officeDocument" Target="word/document.xml"/>'
                        '</Relationships>' % REL_NS).encode(),
        'word/document.xml': b'<document xmlns="http://schemas.openxmlformats.org/wordprocessingml/2006/main"/>'})
    with open(os.path.join(OUT, 'values.xlsx'), 'rb') as f:
        whole = f.read()
    with open(os.path.join(OUT, 'truncated.xlsx'), 'wb') as f:
        f.write(whole[:len(whole) * 3 // 5])
    with open(os.path.join(OUT, 'encrypted.xlsx'), 'wb') as f:
        f.write(encrypted_package())


def compound_file(streams):
    """A minimal OLE compound file (version 3, 512-byte sectors) holding the given
    streams, each at least 4096 bytes so that none goes to the mini stream."""
    end, free, fat_sector = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD
    sector = 512
    data_sectors = []
    next_free = 2  # sector 0 holds the FAT, sector 1 the directory
    fat = [fat_sector, end]
    for _, data in streams:
        count = -(-len(data) // sector)
        data_sectors.append(next_free)
        fat += [next_free + i + 1 for i in range(count - 1)] + [end]
        next_free += count
    fat += [free] * (sector // 4 - len(fat))

    def entry(name, kind, start, size, child=free, right=free):
        encoded = (name + '\0').encode('utf-16-le')
        return (encoded.ljust(64, b'\0') + struct.pack('<HBB', len(encoded), kind, 1)
                + struct.pack('<III', free, right, child) + b'\0' * 16 + b'\0' * 4 + b'\0' * 16
                + struct.pack('<IQ', start, size))

    # Streams form a chain of right siblings; shorter names sort first, as the format wants.
    order = sorted(range(len(streams)), key=lambda i: (len(streams[i][0]), streams[i][0].upper()))
    directory = [entry('Root Entry', 5, end, 0, child=order[0] + 1)]
    for i, (name, data) in enumerate(streams):
        position = order.index(i)
        right = order[position + 1] + 1 if position + 1 < len(order) else free
        directory.append(entry(name, 2, data_sectors[i], len(data), right=right))
    unused = b'\0' * 68 + struct.pack('<III', free, free, free) + b'\0' * 48
    directory += [unused] * (sector // 128 - len(directory))

    # Directory sectors, FAT sectors, first directory sector, transaction, mini stream
    # cutoff, first mini FAT sector, mini FAT sectors, first DIFAT sector, DIFAT sectors;
    # then the DIFAT array, which names the one FAT sector (0).
    header = (bytes.fromhex('d0cf11e0a1b11ae1') + b'\0' * 16
              + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) + b'\0' * 6
              + struct.pack('<9I', 0, 1, 1, 0, 4096, end, 0, end, 0)
              + struct.pack('<109I', 0, *([free] * 108)))
    body = struct.pack('<128I', *fat) + b''.join(directory)
    for _, data in streams:
        body += data.ljust(-(-len(data) // sector) * sector, b'\0')
    assert len(header) == sector
    return header + body


def encrypted_package():
    """What a spreadsheet program saves for a workbook with an opening password: the
    encrypted zip in an OLE compound file beside an agile encryption description."""
    salt = 'AAAAAAAAAAAAAAAAAAAAAA=='
    cipher = 'keyBits="256" hashSize="64" cipherAlgorithm="AES" cipherChaining="ChainingModeCBC" hashAlgorithm="SHA512"'
    description = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<encryption xmlns="http://schemas.microsoft.com/office/2006/encryption" '
        'xmlns:p="http://schemas.microsoft.com/office/2006/keyEncryptor/password">'
        '<keyData saltSize="16" blockSize="16" %s saltValue="%s"/>'
        '<dataIntegrity encryptedHmacKey="%s" encryptedHmacValue="%s"/>'
        '<keyEncryptors><keyEncryptor uri="http://schemas.microsoft.com/office/2006/keyEncryptor/password">'
        '<p:encryptedKey spinCount="100000" saltSize="16" blockSize="16" %s saltValue="%s" '
        'encryptedVerifierHashInput="%s" encryptedVerifierHashValue="%s" encryptedKeyValue="%s"/>'
        '</keyEncryptor></keyEncryptors></encryption>') % ((cipher, salt, salt, salt, cipher) + (salt,) * 4)
    info = (struct.pack('<HHI', 4, 4, 0x40) + description.encode()).ljust(4096, b' ')
    package = struct.pack('<Q', 8192) + bytes((i * 37 + 11) % 256 for i in range(8192))
    return compound_file([('EncryptionInfo', info), ('EncryptedPackage', package)])


def bad_sheets():
    """A sound first sheet, then one sheet per way a sheet part can be broken."""
    wb = new_workbook()
    titles = ['完好', '行越界', '列越界', '维度越界', '合并越界', '共享串缺失', '数据损坏']
    wb.active.title = titles[0]
    for t in titles[1:]:
        wb.create_sheet(t)
    for ws in wb.worksheets:
        ws['A1'] = '标题'
        ws['A2'] = 1
    for r in range(3, 400):
        wb['数据损坏'].cell(r, 1, 'row %d of a sheet whose stored bytes get damaged' % r)
    parts = parts_of(wb)
    share_strings(parts)
    replace_cell(parts, sheet_part(2), 'A2', '<c r="A1048577"><v>1</v></c>')
    replace_cell(parts, sheet_part(3), 'A2', '<c r="XFE2"><v>1</v></c>')
    set_text(parts, sheet_part(4), re.sub(r'<dimension ref="[^"]*"/>', '<dimension ref="A1:XFE2"/>',
                                          text(parts, sheet_part(4))))
    set_text(parts, sheet_part(5), text(parts, sheet_part(5)).replace(
        '</sheetData>', '</sheetData><mergeCells count="1"><mergeCell ref="A1048576:A1048577"/></mergeCells>'))
    replace_cell(parts, sheet_part(6), 'A2', '<c r="A2" t="s"><v>999</v></c>')
    path = write_zip('bad-sheets.xlsx', parts)
    # Flip bytes inside the compressed data of the last sheet.
    with zipfile.ZipFile(path) as z:
        info = z.getinfo(sheet_part(7))
    with open(path, 'r+b') as f:
        f.seek(info.header_offset + 26)
        name_length, extra_length = struct.unpack('<HH', f.read(4))
        start = info.header_offset + 30 + name_length + extra_length
        f.seek(start + info.compress_size // 2)
        chunk = f.read(16)
        f.seek(start + info.compress_size // 2)
        f.write(bytes(b ^ 0x5A for b in chunk))


def shared_strings_of_size(name, megabytes):
    """A workbook whose shared-strings part unpacks to about the given size: long
    Chinese texts that compress well, so the file itself stays small."""
    wb = new_workbook()
    wb.active['A1'] = '@'
    parts = parts_of(wb)
    item = '甲乙丙丁戊己庚辛壬癸' * 1000  # 30,000 bytes of UTF-8
    count = megabytes * 1024 * 1024 // (len(item.encode()) + 11)
    share_strings(parts)
    items = ''.join('<si><t>%s</t></si>' % item for _ in range(count))
    set_text(parts, 'xl/sharedStrings.xml',
             '<sst xmlns="%s" count="%d" uniqueCount="%d">%s<si><t>最后一项</t></si></sst>'
             % (MAIN_NS, count + 1, count + 1, items))
    replace_cell(parts, sheet_part(1), 'A1', '<c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>%d</v></c>' % count)
    write_zip(name, parts, level=9)


def main():
    os.makedirs(OUT, exist_ok=True)
    values()
    date1904()
    sheets()
    ranges()
    imports()
    bad_files()
    bad_sheets()
    shared_strings_of_size('large-shared-strings.xlsx', 50)
    shared_strings_of_size('oversized-shared-strings.xlsx', 130)


if __name__ == '__main__':
    main()
