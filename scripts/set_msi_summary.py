#!/usr/bin/python3
"""Sets what wixl takes from the clock and from chance in an installer's summary information:
its package code and the times it was created and last saved. scripts/package-windows gives the
package code it worked out from the installer's contents, and SOURCE_DATE_EPOCH as the time, so
that the same sources give the same installer byte for byte.

    set_msi_summary.py INSTALLER PACKAGE_CODE SOURCE_DATE_EPOCH
"""

import sys

import gi

gi.require_version("Libmsi", "1.0")
from gi.repository import Libmsi  # noqa: E402

# A FILETIME counts 100-nanosecond intervals from 1601-01-01, 11644473600 s before 1970-01-01.
FILETIME_PER_SECOND = 10_000_000
FILETIME_EPOCH_OFFSET = 11_644_473_600


def main():
    path, package_code, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
    filetime = (epoch + FILETIME_EPOCH_OFFSET) * FILETIME_PER_SECOND
    database = Libmsi.Database.new(path, Libmsi.DbFlags.TRANSACT, None)
    # Room for the three properties that change.
    info = Libmsi.SummaryInfo.new(database, 3)
    info.set_string(Libmsi.Property.UUID, "{" + package_code + "}")
    info.set_filetime(Libmsi.Property.CREATED_TM, filetime)
    info.set_filetime(Libmsi.Property.LASTSAVED_TM, filetime)
    info.persist()
    database.commit()


if __name__ == "__main__":
    main()
