// The exception kinds of the program.
//
// Texts that users see (failed replies, batch statuses, error files) show an
// error as "<kind name>: <message>", so every kind carries a stable name.
// The kinds form the same tree as the names suggest: catching ValueError also
// catches SectionError, catching OSError also catches FileNotFoundError.
// is_kind() answers a kind's own name and the names of its parents, for
// code that decides by name (the command layer's list of user-error kinds).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvara::core {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    virtual const char* kind_name() const { return "Exception"; }
    virtual bool is_kind(std::string_view name) const { return name == "Exception"; }
    std::string message() const { return what(); }
    // "<kind>: <message>", or the kind alone when the message is empty.
    std::string describe() const;
};

#define KELVARA_ERROR_KIND(Name, Parent, Text)                                     \
    class Name : public Parent {                                                   \
    public:                                                                        \
        using Parent::Parent;                                                      \
        const char* kind_name() const override { return Text; }                    \
        bool is_kind(std::string_view name) const override {                       \
            return name == Text || Parent::is_kind(name);                          \
        }                                                                          \
    };

KELVARA_ERROR_KIND(ValueError, Error, "ValueError")
KELVARA_ERROR_KIND(TypeError, Error, "TypeError")
KELVARA_ERROR_KIND(LookupError, Error, "LookupError")
KELVARA_ERROR_KIND(KeyError, LookupError, "KeyError")
KELVARA_ERROR_KIND(IndexError, LookupError, "IndexError")
KELVARA_ERROR_KIND(ArithmeticError, Error, "ArithmeticError")
KELVARA_ERROR_KIND(ZeroDivisionError, ArithmeticError, "ZeroDivisionError")
KELVARA_ERROR_KIND(OverflowError, ArithmeticError, "OverflowError")
KELVARA_ERROR_KIND(RuntimeError, Error, "RuntimeError")
KELVARA_ERROR_KIND(RecursionError, RuntimeError, "RecursionError")
KELVARA_ERROR_KIND(NotImplementedError, RuntimeError, "NotImplementedError")

// The file-system family.
KELVARA_ERROR_KIND(OSError, Error, "OSError")
KELVARA_ERROR_KIND(FileNotFoundError, OSError, "FileNotFoundError")
KELVARA_ERROR_KIND(FileExistsError, OSError, "FileExistsError")
KELVARA_ERROR_KIND(PermissionError, OSError, "PermissionError")
KELVARA_ERROR_KIND(IsADirectoryError, OSError, "IsADirectoryError")
KELVARA_ERROR_KIND(NotADirectoryError, OSError, "NotADirectoryError")

// The program's own kinds.
KELVARA_ERROR_KIND(Cancelled, RuntimeError, "Dibatalkan")
KELVARA_ERROR_KIND(SectionError, ValueError, "SectionError")
KELVARA_ERROR_KIND(AxialCapacityError, ValueError, "AxialCapacityError")
KELVARA_ERROR_KIND(AlreadyRunning, RuntimeError, "SedangBerjalan")
KELVARA_ERROR_KIND(ExportCancelled, Error, "ExportCancelled")
// A target file that cannot be replaced because another program holds it
// open or it is read-only.
KELVARA_ERROR_KIND(FileLocked, PermissionError, "BerkasTerkunci")
// Text that cannot be stored in a file's encoding (an unpaired surrogate).
KELVARA_ERROR_KIND(UnicodeError, ValueError, "UnicodeError")
KELVARA_ERROR_KIND(UnicodeEncodeError, UnicodeError, "UnicodeEncodeError")

#undef KELVARA_ERROR_KIND


}  // namespace kelvara::core
