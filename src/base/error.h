#pragma once
// Errors raised by Kestrova. Every failure is an exception carrying a message that can be shown
// to the user as it is; kind() names the category for the batch run's one-line error report.

#include <stdexcept>
#include <string>

namespace kestrova {

class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
    virtual const char* kind() const noexcept { return "Error"; }
};

/// A file could not be opened, read, created or written.
class FileError : public Error {
  public:
    using Error::Error;
    const char* kind() const noexcept override { return "FileError"; }
};

/// Image data that is malformed, truncated, or of a layout that cannot be used.
class ImageFormatError : public Error {
  public:
    using Error::Error;
    const char* kind() const noexcept override { return "ImageFormatError"; }
};

/// A read past the end of an in-memory stream (for instance a missing mask image).
class StreamReadError : public Error {
  public:
    using Error::Error;
    const char* kind() const noexcept override { return "StreamReadError"; }
};

/// A list file whose text cannot be decoded.
class ListFileError : public Error {
  public:
    using Error::Error;
    const char* kind() const noexcept override { return "ListFileError"; }
};

}  // namespace kestrova
