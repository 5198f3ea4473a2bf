#!/usr/bin/env python3
"""Builds the device database shipped beside the program (resources/FpgaDb).

    tools/fpgadb/make_fpgadb.py [output folder]

Writes the index file FpgaDb.xml and one pin file per part, named after the part. The output is
committed; run this again after changing the catalogue below or the pin tables in pins/.

Pin files of parts listed with a pin table come from the public-domain package pin tables in
pins/ (columns pin,bank,site,tile,pin_function): transceiver pins become "Pin" elements with
polarity, channel or clock index and kind, every other row a plain pin. Parts without a table get
their transceiver banks and two banks of general-purpose I/O pins authored from the vendor's
published pin naming; their ball locations are laid out by rule and must be checked against the
vendor's pin-out before constraints are trusted. The index file's header comment lists those parts,
and each of their parts carries PinTable="Authored", which tells the program that the table cannot
confirm or deny a ball of the real package.
"""

import csv
import os
import re
import sys
from xml.sax.saxutils import quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
PIN_TABLES = os.path.join(HERE, 'pins')
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, '..', '..', 'resources', 'FpgaDb'))

SPEED_7 = ['-1', '-2', '-3']
SPEED_US = ['-1-e', '-1-i', '-2-e', '-2-i', '-3-e']
SPEED_USP = ['-1-e', '-1-i', '-2-e', '-2-i', '-3-e']

# Authored transceiver banks: (bank, SLR, number of channels, number of reference clocks).
def quads(banks, slr='SLR0', channels=4, refclks=2):
    return [(str(b), slr, channels, refclks) for b in banks]


def zevod_banks(names, channels=6):
    return [(n, '', channels, 2) for n in names]


# The catalogue: family code or name -> devices. Each device: device name, packages with their
# transceiver layout, speed grades, part-name rule, tile type.
#   table:  a pin table file in pins/ (the whole package is converted)
#   banks:  authored transceiver banks
CATALOGUE = [
    ('artix7', 'xilinx7', [
        dict(device='xc7a35t', packages={'csg324': dict(table='xc7a35tcsg324.csv')}, speeds=SPEED_7),
        dict(device='xc7a100t', packages={'fgg676': dict(table='xc7a100tfgg676.csv')}, speeds=SPEED_7),
        dict(device='xc7a200t', packages={'fbg676': dict(table='xc7a200tfbg676.csv'),
                                          'ffg1156': dict(table='xc7a200tffg1156.csv')},
             speeds=SPEED_7),
    ]),
    ('kintex7', 'xilinx7', [
        dict(device='xc7k70t', packages={'fbg484': dict(table='xc7k70tfbg484.csv'),
                                         'fbg676': dict(table='xc7k70tfbg676.csv')},
             speeds=SPEED_7),
        dict(device='xc7k160t', packages={'ffg676': dict(gt='X', banks=quads([115, 116]))},
             speeds=SPEED_7),
        dict(device='xc7k325t', packages={'ffg676': dict(gt='X', banks=quads([115, 116])),
                                          'ffg900': dict(gt='X', banks=quads([115, 116, 117, 118]))},
             speeds=SPEED_7),
        dict(device='xc7k410t', packages={'ffg900': dict(gt='X', banks=quads([115, 116, 117, 118]))},
             speeds=SPEED_7),
    ]),
    ('virtex7', 'xilinx7', [
        dict(device='xc7vx485t', packages={'ffg1761': dict(gt='X', banks=quads([113, 114, 115, 116, 117, 118, 119]))},
             speeds=SPEED_7),
        dict(device='xc7vx690t', packages={'ffg1761': dict(gt='H', banks=quads([112, 113, 114, 115, 116, 117, 118, 119, 210]))},
             speeds=SPEED_7),
    ]),
    ('zynq', 'xilinx7', [
        dict(device='xc7z020', packages={'clg484': dict(table='xc7z020clg484.csv')}, speeds=SPEED_7),
        dict(device='xc7z030', packages={'sbg485': dict(gt='X', banks=quads([112]))}, speeds=SPEED_7),
        dict(device='xc7z045', packages={'ffg900': dict(gt='X', banks=quads([109, 110, 111, 112]))},
             speeds=SPEED_7),
    ]),
    ('kintexu', 'ultrascale', [
        dict(device='xcku040', packages={'ffva1156': dict(gt='H', banks=quads([224, 225, 226, 227, 228]))},
             speeds=SPEED_US),
        dict(device='xcku060', packages={'ffva1156': dict(gt='H', banks=quads([224, 225, 226, 227, 228]))},
             speeds=SPEED_US),
    ]),
    ('virtexu', 'ultrascale', [
        dict(device='xcvu095', packages={'ffva2104': dict(gt='H', banks=quads([224, 225, 226, 227, 228, 229, 230, 231]))},
             speeds=SPEED_US),
    ]),
    ('kintexuplus', 'ultrascale', [
        dict(device='xcku5p', packages={'ffvb676': dict(gt='Y', banks=quads([224, 225, 226, 227]))},
             speeds=SPEED_USP),
        dict(device='xcku15p', packages={'ffve1517': dict(gt='H', banks=quads([224, 225, 226, 227, 228, 229, 230, 231]))},
             speeds=SPEED_USP),
    ]),
    ('virtexuplus', 'ultrascale', [
        dict(device='xcvu9p', packages={'flga2104': dict(gt='Y', banks=quads([120, 121, 122, 123], 'SLR0')
                                                         + quads([124, 125, 126, 127], 'SLR1')
                                                         + quads([128, 129, 130, 131], 'SLR2'))},
             speeds=['-1-e', '-1-i', '-2-e', '-2-i', '-2L-e', '-3-e']),
    ]),
    ('virtexuplusHBM', 'ultrascale', [
        dict(device='xcvu37p', packages={'fsvh2892': dict(gt='Y', banks=quads([124, 125, 126, 127], 'SLR0')
                                                          + quads([128, 129, 130, 131], 'SLR1')
                                                          + quads([132, 133, 134, 135], 'SLR2'))},
             speeds=['-1-e', '-2-e', '-2L-e', '-3-e']),
    ]),
    ('zynquplus', 'ultrascale', [
        dict(device='xczu9eg', packages={'ffvb1156': dict(gt='H', banks=quads([128, 129, 130, 228, 229, 230]))},
             speeds=SPEED_USP),
        dict(device='xczu7ev', packages={'ffvc1156': dict(gt='H', banks=quads([224, 225, 226, 227]))},
             speeds=SPEED_USP),
    ]),
    ('zynquplusRFSOC', 'ultrascale', [
        dict(device='xczu28dr', packages={'ffvg1517': dict(gt='Y', banks=quads([128, 129, 130, 131]))},
             speeds=['-1-e', '-1-i', '-2-e', '-2-i']),
    ]),
    ('artixuplus', 'ultrascale', [
        dict(device='xcau15p', packages={'ffvb676': dict(gt='H', banks=quads([224, 225, 226]))},
             speeds=['-1-e', '-1-i', '-2-e', '-2-i']),
    ]),
    ('Cyclone 10', 'zevod-c10', [
        dict(device='10CX085Y', packages={'U484': dict(banks=zevod_banks(['GXBL1C']))},
             speeds=['-E5', '-E6', '-I5', '-I6']),
        dict(device='10CX105Y', packages={'F672': dict(banks=zevod_banks(['GXBL1C']) + [('GXBL1D', '', 4, 2)])},
             speeds=['-E5', '-E6', '-I5', '-I6']),
        dict(device='10CX220Y', packages={'F672': dict(banks=zevod_banks(['GXBL1C']) + [('GXBL1D', '', 4, 2)]),
                                          'F780': dict(banks=zevod_banks(['GXBL1C', 'GXBL1D']))},
             speeds=['-E5', '-E6', '-I5', '-I6']),
    ]),
    ('Arria 10', 'zevod-a10', [
        dict(device='10AX048H2', packages={'F34': dict(banks=zevod_banks(['GXBL1C', 'GXBL1D', 'GXBL1E', 'GXBL1F']))},
             speeds=['-E2', '-E3', '-I2', '-I3']),
        dict(device='10AX066H2', packages={'F34': dict(banks=zevod_banks(['GXBL1C', 'GXBL1D', 'GXBL1E', 'GXBL1F']))},
             speeds=['-E1', '-E2', '-E3', '-I1', '-I2', '-I3']),
        dict(device='10AX115S2', packages={'F45': dict(banks=zevod_banks(['GXBL1C', 'GXBL1D', 'GXBL1E', 'GXBL1F', 'GXBL1G', 'GXBL1H',
                                                                          'GXBR4C', 'GXBR4D', 'GXBR4E', 'GXBR4F', 'GXBR4G', 'GXBR4H']))},
             speeds=['-E1', '-E2', '-I1', '-I2']),
    ]),
    ('Stratix 10', 'zevod-s10', [
        dict(device='1SG280LU2', packages={'F50': dict(banks=zevod_banks(['GXBL1C', 'GXBL1D', 'GXBL1E', 'GXBL1F',
                                                                          'GXBR4C', 'GXBR4D', 'GXBR4E', 'GXBR4F']))},
             speeds=['-E1', '-E2', '-I2'], tile='L-Tile'),
        dict(device='1SG280HU2', packages={'F50': dict(banks=zevod_banks(['GXBL1C', 'GXBL1D', 'GXBL1E', 'GXBL1F',
                                                                          'GXBR4C', 'GXBR4D', 'GXBR4E', 'GXBR4F']))},
             speeds=['-E1', '-E2', '-I2'], tile='H-Tile'),
        dict(device='1SG211HN2', packages={'F43': dict(banks=zevod_banks(['GXBL1C', 'GXBL1D', 'GXBL1E', 'GXBL1F']))},
             speeds=['-E2', '-E3', '-I2'], tile='H-Tile'),
    ]),
]


def part_name(style, device, package, speed):
    if style in ('xilinx7',):
        return f'{device}{package}{speed}'
    if style == 'ultrascale':
        return f'{device}-{package}{speed}'
    if style == 'zevod-c10':
        return f'{device}{package}{speed.lstrip("-")}G'
    if style == 'zevod-a10':
        return f'{device}{package}{speed.lstrip("-")}SG'
    if style == 'zevod-s10':
        return f'{device}{package}{speed.lstrip("-")}VG'
    raise ValueError(style)


TRANSCEIVER = re.compile(r'^MGT([A-Z]?)(TX|RX)([PN])(\d+)_(\w+)$')
REFCLK = re.compile(r'^MGTREFCLK(\d+)([PN])_(\w+)$')


def io_type(tile):
    for prefix, kind in (('GTP', 'GTP'), ('GTX', 'GTX'), ('GTH', 'GTH'), ('LIOB33', 'HR'),
                         ('RIOB33', 'HR'), ('RIOB18', 'HP'), ('PSS', 'PS'), ('MONITOR', 'XADC')):
        if tile.startswith(prefix):
            return kind
    return ''


def table_pins(table):
    pins = []
    with open(os.path.join(PIN_TABLES, table), newline='') as f:
        for row in csv.DictReader(f):
            name = row['pin_function']
            pin = dict(Location=row['pin'], Name=name, Bank=row['bank'], SLR='SLR0',
                       IoType=io_type(row['tile']))
            m = TRANSCEIVER.match(name)
            r = REFCLK.match(name)
            if m:
                pin.update(Polarity=0 if m.group(3) == 'P' else 1, MgtPinIndex=int(m.group(4)),
                           MgtPinType=0 if m.group(2) == 'TX' else 1)
            elif r:
                pin.update(Polarity=0 if r.group(2) == 'P' else 1, MgtPinIndex=int(r.group(1)),
                           MgtPinType=2)
            pins.append(pin)
    return pins


BALL_ROWS = [c for c in 'ABCDEFGHJKLMNPRTUVWY'] + ['A' + c for c in 'ABCDEFGHJKLMNPRTUVWY'] + \
            ['B' + c for c in 'ABCDEFGHJKLMNPRTUVWY']


def ball_locations():
    """Ball names laid out column by column from the package edge."""
    col = 1
    while True:
        for row in BALL_ROWS:
            yield f'{row}{col}'
        col += 1


def authored_pins(family, style, layout):
    pins = []
    balls = ball_locations()
    zevod = style.startswith('zevod')
    gt = layout.get('gt', '')
    for bank, slr, channels, refclks in layout['banks']:
        io = 'HSSI' if zevod else f'GT{gt}'
        for ch in range(channels):
            for kind, direction in ((0, 'TX'), (1, 'RX')):
                for polarity, leg in ((0, 'P'), (1, 'N')):
                    if zevod:
                        name = f'{bank}_{direction}_CH{ch}{leg.lower()}'
                    else:
                        name = f'MGT{gt}{direction}{leg}{ch}_{bank}'
                    pins.append(dict(Location=next(balls), Name=name, Bank=bank, SLR=slr, IoType=io,
                                     Polarity=polarity, MgtPinIndex=ch, MgtPinType=kind))
        for clk in range(refclks):
            for polarity, leg in ((0, 'P'), (1, 'N')):
                if style == 'zevod-s10':
                    name = f'REFCLK_{bank}_CH{clk}{leg.lower()}'
                elif zevod:
                    name = f'REFCLK_{bank}_CH{"BT"[clk]}{leg.lower()}'
                else:
                    name = f'MGTREFCLK{clk}{leg}_{bank}'
                pins.append(dict(Location=next(balls), Name=name, Bank=bank, SLR=slr, IoType=io,
                                 Polarity=polarity, MgtPinIndex=clk, MgtPinType=2))
    # The I/O banks sit in the first super logic region, after the transceiver balls.
    first_slr = layout['banks'][0][1] if layout['banks'] else ''
    return pins + authored_io_pins(family, style, balls, first_slr)


# Authored general-purpose I/O banks by family code: (bank, I/O type). Two banks give the I2C pins
# of the downstream link a choice of bank voltage.
IO_BANKS = {
    'kintex7': [('13', 'HR'), ('33', 'HP')],
    'virtex7': [('15', 'HP'), ('16', 'HP')],
    'zynq': [('13', 'HR'), ('33', 'HP')],
    'zevod': [('2A', 'LVDS I/O'), ('3A', 'LVDS I/O')],
    'ultrascale': [('64', 'HP'), ('65', 'HP')],
}


def io_bank_pins(naming, bank, io):
    """The I/O pin names of one bank in the family's published naming."""
    names = []
    if naming == 'zevod':
        # 24 differential pairs: LVDS3A_1p, LVDS3A_1n, ...
        for pair in range(1, 25):
            names += [f'LVDS{bank}_{pair}{leg}' for leg in 'pn']
    elif naming == 'ultrascale':
        # Four byte groups of 13 pins: pairs 1-3 in the lower nibble, 4-6 and pin 12 in the upper.
        for byte in range(4):
            for j in range(6):
                pair = 6 * byte + j + 1
                nibble = 'L' if j < 3 else 'U'
                names += [f'IO_L{pair}{leg}_T{byte}{nibble}_N{2 * j + k}_{bank}' for k, leg in enumerate('PN')]
            names.append(f'IO_T{byte}U_N12_{bank}')
    else:
        # 7-series: IO_0, 24 pairs in four byte groups, IO_25.
        names.append(f'IO_0_{bank}')
        for pair in range(1, 25):
            names += [f'IO_L{pair}{leg}_T{(pair - 1) // 6}_{bank}' for leg in 'PN']
        names.append(f'IO_25_{bank}')
    return [dict(Name=n, Bank=bank, IoType=io) for n in names]


def io_naming(family, style):
    if style.startswith('zevod'):
        return 'zevod'
    if style == 'ultrascale':
        return 'ultrascale'
    return family


def authored_io_pins(family, style, balls, slr):
    naming = io_naming(family, style)
    pins = []
    for bank, io in IO_BANKS[naming]:
        for pin in io_bank_pins(naming, bank, io):
            pin.update(Location=next(balls), SLR=slr)
            pins.append(pin)
    return pins


PIN_ATTRIBUTES = ['Location', 'Name', 'Bank', 'SLR', 'IoType', 'Polarity', 'MgtPinIndex', 'MgtPinType']


def pin_file_text(pins, comment):
    lines = [f'<!-- {comment} -->', '<FPGA>']
    for pin in pins:
        attrs = ' '.join(f'{a}={quoteattr(str(pin[a]))}' for a in PIN_ATTRIBUTES if a in pin)
        lines.append(f' <Pin {attrs}/>')
    lines.append('</FPGA>')
    return '\n'.join(lines) + '\n'


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        if name.endswith('.xml'):
            os.remove(os.path.join(out, name))

    index = []
    authored = []
    for family, style, devices in CATALOGUE:
        index.append(f' <Family Name={quoteattr(family)}>')
        for dev in devices:
            for package, layout in dev['packages'].items():
                authored_table = 'table' not in layout
                if not authored_table:
                    pins = table_pins(layout['table'])
                    comment = (f'Package pins of {dev["device"]} {package}, converted from a '
                               f'public-domain package pin table.')
                else:
                    pins = authored_pins(family, style, layout)
                    comment = (f'Authored transceiver and general-purpose I/O pins of {dev["device"]} '
                               f'{package}: names follow the published pin naming, ball locations are '
                               f'laid out by rule.')
                    authored.append(f'{dev["device"]} {package}')
                text = pin_file_text(pins, comment)
                for speed in dev['speeds']:
                    part = part_name(style, dev['device'], package, speed)
                    attrs = [('Part', part), ('Device', dev['device']), ('Package', package),
                             ('SpeedGrade', speed)]
                    if dev.get('tile'):
                        attrs.append(('TileType', dev['tile']))
                    if authored_table:
                        attrs.append(('PinTable', 'Authored'))
                    index.append('  <FPGA ' + ' '.join(f'{k}={quoteattr(v)}' for k, v in attrs) + '/>')
                    with open(os.path.join(out, part + '.xml'), 'w', encoding='utf-8') as f:
                        f.write(text)
        index.append(' </Family>')

    header = ['<!--',
              ' Device database: families, parts and one pin file per part (named after the part).',
              ' Generated by tools/fpgadb/make_fpgadb.py; do not edit by hand.',
              ' Parts with converted package pin tables (all pins): the 7-series parts of the',
              ' pin tables in tools/fpgadb/pins.',
              ' Parts carrying AUTHORED pin data, marked PinTable="Authored" (transceiver pins and',
              ' two banks of general-purpose I/O pins; names follow the published pin naming, ball',
              ' locations are laid out by rule and are not the real balls - check them against the',
              ' vendor pin-out before using generated constraints; the program takes any ball name',
              ' for the I2C pins of these parts and warns):']
    header += [f'   {a}' for a in authored]
    header.append('-->')
    with open(os.path.join(out, 'FpgaDb.xml'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(header + ['<FpgaDb>'] + index + ['</FpgaDb>']) + '\n')


if __name__ == '__main__':
    main()
