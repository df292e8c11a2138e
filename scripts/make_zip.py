#!/usr/bin/env python3
"""Makes the release zip: make_zip.py <zip> <folder in the zip> <file>...

Every file goes into <folder in the zip>/ under its own name, stored (not
compressed) so that the release test can read it back without a
decompressor. Names are written in Shift_JIS (code page 932) without the
UTF-8 flag: Windows' own zip folder on a Japanese system reads names that
way. A name with no Shift_JIS form, a missing file or a duplicate name stops
the packaging with an error instead of leaving the file out.
"""
import os
import sys
import time
import zipfile


class ShiftJisInfo(zipfile.ZipInfo):
    """A member whose name is stored in code page 932, flag bit 11 clear."""

    def _encodeFilenameFlags(self):
        return self.filename.encode("cp932"), self.flag_bits & ~0x800


def main(argv):
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    target, folder, files = argv[1], argv[2], argv[3:]
    names = set()
    for f in files:
        if not os.path.isfile(f):
            sys.stderr.write("make_zip: missing file %s\n" % f)
            return 1
        name = folder + "/" + os.path.basename(f)
        try:
            name.encode("cp932")
        except UnicodeEncodeError:
            sys.stderr.write("make_zip: no Shift_JIS form for the name %s\n" % name)
            return 1
        if name in names:
            sys.stderr.write("make_zip: %s twice\n" % name)
            return 1
        names.add(name)
    partial = target + ".part"
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_STORED) as z:
        for f in files:
            info = ShiftJisInfo(folder + "/" + os.path.basename(f),
                                time.localtime(os.path.getmtime(f))[:6])
            info.compress_type = zipfile.ZIP_STORED
            info.create_system = 0  # MS-DOS: names in the OEM code page
            info.external_attr = 0x20  # archive
            with open(f, "rb") as src:
                z.writestr(info, src.read())
    os.replace(partial, target)
    print(target)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
