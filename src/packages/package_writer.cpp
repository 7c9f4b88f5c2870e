/*
 * Turns records into indented JSON by walking their fields. write_record opens an object and lets
 * RecordFields visit each field in order; write_value picks the form for the field's type, and for
 * nested records goes through serialize_record back to the public functions and so to write_record
 * again. All of them append to the one buffer in PackageWriter and share its level, which is
 * raised after an opening bracket and lowered before the closing one, so it is unchanged when a
 * call returns.
 */
#include "packages/package_writer.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "packages/package_fields.h"
#include "util/utf8.h"

namespace velmor::packages {
namespace {

// Called before each member or element and before a closing bracket, never after one, which is why
// the text has no final line break.
void newline_and_indent(PackageWriter& w) {
  w.out.push_back('\n');
  w.out.append(static_cast<std::size_t>(w.level) * 2, ' ');
}

// Declared ahead because write_string stands above the definition.
void write_escaped(PackageWriter& w, std::string_view text);

// Linux names are bytes, so a catalog may hold texts that are not UTF-8; they
// are written with U+FFFD in place of each ill-formed sequence.
void write_string(PackageWriter& w, std::string_view text) {
  if (util::is_valid_utf8(text)) {
    write_escaped(w, text);
  } else {
    write_escaped(w, util::lossy_utf8(text));
  }
}

// Expects valid UTF-8, which write_string ensures. Plain stretches are copied in one piece: for
// a"b the quote at index 1 first flushes a, moves run to 2 and writes the escape, and the b is
// flushed after the loop.
void write_escaped(PackageWriter& w, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  w.out.push_back('"');
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Without the cast, bytes from 0x80 up could be negative where char is signed, and would be
    // escaped as control characters.
    const auto c = static_cast<unsigned char>(text[i]);
    // Lets 0x7F and all bytes of multi-byte characters through unescaped.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    w.out.append(text.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case '"':
        w.out.append("\\\"");
        break;
      case '\\':
        w.out.append("\\\\");
        break;
      case '\b':
        w.out.append("\\b");
        break;
      case '\t':
        w.out.append("\\t");
        break;
      case '\n':
        w.out.append("\\n");
        break;
      case '\f':
        w.out.append("\\f");
        break;
      case '\r':
        w.out.append("\\r");
        break;
      default:
        w.out.append("\\u00");
        w.out.push_back(kHex[c >> 4]);
        w.out.push_back(kHex[c & 0xF]);
    }
  }
  w.out.append(text.substr(run));
  w.out.push_back('"');
}

template <class Int>
void write_integer(PackageWriter& w, Int value) {
  // The longest values, -9223372036854775808 and 18446744073709551615, take 20 characters, so the
  // conversion fits and ec needs no check. No NUL is written; end marks the length.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  w.out.append(buf, end);
}

// These overloads let the templates below name one function for any record type. A new record type
// that appears in a list or as a field needs one here, above those templates.
void serialize_record(const ExportVolumeBundle& r, PackageWriter& w) {
  serialize_export_volume_bundle(r, w);
}
void serialize_record(const ExportVolume& r, PackageWriter& w) { serialize_export_volume(r, w); }
void serialize_record(const ExportScan& r, PackageWriter& w) { serialize_export_scan(r, w); }
void serialize_record(const ExportFolder& r, PackageWriter& w) { serialize_export_folder(r, w); }
void serialize_record(const ExportFile& r, PackageWriter& w) { serialize_export_file(r, w); }
void serialize_record(const ExportPathNote& r, PackageWriter& w) {
  serialize_export_path_note(r, w);
}
void serialize_record(const ExportPathTag& r, PackageWriter& w) { serialize_export_path_tag(r, w); }
void serialize_record(const ExportTag& r, PackageWriter& w) { serialize_export_tag(r, w); }
void serialize_record(const ExportSmartFolder& r, PackageWriter& w) {
  serialize_export_smart_folder(r, w);
}

void write_value(PackageWriter& w, const std::string& v) { write_string(w, v); }
void write_value(PackageWriter& w, std::int64_t v) { write_integer(w, v); }
// A char pointer would convert to bool in preference to std::string, so pass strings as
// std::string.
void write_value(PackageWriter& w, bool v) { w.out.append(v ? "true" : "false"); }

template <class T>
void write_value(PackageWriter& w, const std::optional<T>& v) {
  if (!v) {
    w.out.append("null");
  } else if constexpr (std::is_same_v<T, std::uint64_t>) {
    // Scan indexes are unsigned. Passing one to write_value would be ambiguous between the int64
    // and bool overloads, and a cast to int64 would print the largest index as -1.
    write_integer(w, *v);
  } else {
    write_value(w, *v);
  }
}

template <class T>
void write_value(PackageWriter& w, const std::vector<T>& list) {
  // An empty list stays on its line; the path below would put a line break between the brackets.
  if (list.empty()) {
    w.out.append("[]");
    return;
  }
  w.out.push_back('[');
  ++w.level;
  bool first = true;
  for (const auto& element : list) {
    if (!first) w.out.push_back(',');
    first = false;
    newline_and_indent(w);
    if constexpr (std::is_same_v<T, std::string>) {
      write_string(w, element);
    } else {
      serialize_record(element, w);
    }
  }
  // Lowered first so that the closing bracket lines up with the line that opened the list.
  --w.level;
  newline_and_indent(w);
  w.out.push_back(']');
}

// For a record that is itself a field, such as the volume in a bundle. The constraint admits just
// the types for which RecordFields has a kName.
template <class R>
void write_value(PackageWriter& w, const R& record) requires requires {
  detail::RecordFields<R>::kName;
}
{ serialize_record(record, w); }

template <class R>
void write_record(const R& record, PackageWriter& w) {
  w.out.push_back('{');
  ++w.level;
  bool first = true;
  // The order of the visit is the order of the keys in the file, so it must stay stable for the
  // text to stay the same.
  detail::RecordFields<R>::visit(record, [&](std::string_view key, const auto& value) {
    if (!first) w.out.push_back(',');
    first = false;
    newline_and_indent(w);
    w.out.push_back('"');
    w.out.append(key);  // keys are plain ASCII
    w.out.append("\": ");
    write_value(w, value);
  });
  --w.level;
  newline_and_indent(w);
  w.out.push_back('}');
}

}  // namespace

void serialize_export_volume_bundle(const ExportVolumeBundle& bundle, PackageWriter& writer) {
  write_record(bundle, writer);
}
void serialize_export_volume(const ExportVolume& volume, PackageWriter& writer) {
  write_record(volume, writer);
}
void serialize_export_scan(const ExportScan& scan, PackageWriter& writer) {
  write_record(scan, writer);
}
void serialize_export_folder(const ExportFolder& folder, PackageWriter& writer) {
  write_record(folder, writer);
}
void serialize_export_file(const ExportFile& file, PackageWriter& writer) {
  write_record(file, writer);
}
void serialize_export_path_note(const ExportPathNote& note, PackageWriter& writer) {
  write_record(note, writer);
}
void serialize_export_path_tag(const ExportPathTag& tag, PackageWriter& writer) {
  write_record(tag, writer);
}
void serialize_export_tag(const ExportTag& tag, PackageWriter& writer) {
  write_record(tag, writer);
}
void serialize_export_smart_folder(const ExportSmartFolder& folder, PackageWriter& writer) {
  write_record(folder, writer);
}

std::string serialize_index_package(const IndexPackage& package) {
  std::string out;
  out.reserve(128);
  // The writer refers to out rather than owning it, so out has to exist first and outlive it. The
  // reserved size is a start; the string grows as needed.
  PackageWriter writer{out};
  write_record(package, writer);
  return out;
}

}  // namespace velmor::packages
