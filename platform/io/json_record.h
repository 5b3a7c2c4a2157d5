#pragma once
// JSON of plain records: a record lists its fields once, in order, and that list drives both
// writing and reading.
//
//   struct Entry {
//       std::string name;
//       int count = 0;
//       static constexpr auto fields = std::tuple{
//           cadence::json::Field{"name", &Entry::name},
//           cadence::json::Field{"count", &Entry::count}};
//   };
//   std::string text = cadence::json::ToJson(entry);        // {"name":"A","count":3}
//   Entry back = cadence::json::FromJson<Entry>(text);
//
// A derived record lists its base's fields first: std::tuple_cat(Base::fields, std::tuple{...}).
//
// Value kinds: int-like numbers are JSON integers, float a JSON number in the shortest text that
// reads back to the same float (1.0f is written 1, 0.1f is 0.1, -0.0f is -0.0), bool true/false, std::string
// a string (UTF-8), an enum its integer value, std::vector<T> an array, a record an object, std::optional<T>
// null when empty. Other types plug in by specialising Codec<T>. Output is compact (no white space), members
// in declared order. Reading keeps a field's current value when its key is missing and ignores unknown keys;
// a value of the wrong kind throws JsonError naming the field path (e.g. "items[2].cost"). double fields are
// refused at compile time: the text form of numbers is chosen for float.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace cadence::json {

using Json = nlohmann::ordered_json;

/// A JSON text that cannot be read into the record, or a value that cannot be written.
class JsonError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// One field of record R: its key in JSON and the member it maps to.
template <class R, class M>
struct Field {
    const char* name;
    M R::*member;
    constexpr Field(const char* fieldName, M R::*fieldMember) : name(fieldName), member(fieldMember) {}
};

/// Specialise with `static Json Write(const T&)` and `static void Read(const Json&, T&)` (throw
/// JsonError on a bad value) to give a type of your own a JSON form.
template <class T>
struct Codec;

template <class T>
concept Record = requires {
    std::tuple_size<std::remove_cvref_t<decltype(T::fields)>>::value;
};

template <class T>
concept HasCodec = requires(const T& value, const Json& j, T& out) {
    { Codec<T>::Write(value) } -> std::convertible_to<Json>;
    Codec<T>::Read(j, out);
};

/// Shortest decimal text that reads back to the same float; JSON-valid. Throws for NaN/infinity.
std::string FormatFloat(float value);

/// The float that a JSON number read as double `value` stood for; undoes the double rounding
/// that reading the shortest float text through a double can cause.
float FloatFromJsonNumber(double value);

/// Compact JSON text with members in stored order; numbers stored from floats keep their float
/// text. Throws JsonError for non-finite numbers or strings that are not UTF-8.
std::string Dump(const Json& value);

/// Parses a JSON text; throws JsonError with the reason and byte offset.
Json Parse(std::string_view text);

namespace detail {

std::string KindName(const Json& value);
[[noreturn]] void Mismatch(const std::string& path, const char* expected, const Json& value);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
inline constexpr bool kDependentFalse = false;

template <class T>
Json Write(const T& value, const std::string& path);
template <class T>
void Read(const Json& j, T& out, const std::string& path);

template <std::integral T>
void ReadInteger(const Json& j, T& out, const std::string& path) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        if (j.is_number_unsigned()) {
            auto v = j.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                Mismatch(path, "integer in range", j);
            out = static_cast<T>(v);
            return;
        }
        auto v = j.get<std::int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                v > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                Mismatch(path, "integer in range", j);
        } else {
            if (v < 0 || static_cast<std::uint64_t>(v) > std::numeric_limits<T>::max())
                Mismatch(path, "integer in range", j);
        }
        out = static_cast<T>(v);
        return;
    }
    // 3.0 is an integer written by a tool that only knows doubles.
    if (j.is_number_float()) {
        double v = j.get<double>();
        if (std::isfinite(v) && std::trunc(v) == v &&
            v >= static_cast<double>(std::numeric_limits<T>::min()) &&
            v <= static_cast<double>(std::numeric_limits<T>::max())) {
            out = static_cast<T>(v);
            return;
        }
    }
    Mismatch(path, "integer", j);
}

template <Record R>
Json WriteRecord(const R& record, const std::string& path) {
    Json object = Json::object();
    std::apply(
        [&](const auto&... field) {
            ((object[field.name] = Write(record.*(field.member),
                                         path.empty() ? std::string(field.name) : path + "." + field.name)),
             ...);
        },
        R::fields);
    return object;
}

template <Record R>
void ReadRecord(const Json& j, R& record, const std::string& path) {
    if (!j.is_object()) Mismatch(path, "object", j);
    std::apply(
        [&](const auto&... field) {
            auto readOne = [&](const auto& f) {
                auto it = j.find(f.name);
                if (it == j.end()) return;
                Read(*it, record.*(f.member), path.empty() ? std::string(f.name) : path + "." + f.name);
            };
            (readOne(field), ...);
        },
        R::fields);
}

template <class T>
Json Write(const T& value, const std::string& path) {
    if constexpr (HasCodec<T>) {
        return Codec<T>::Write(value);
    } else if constexpr (Record<T>) {
        return WriteRecord(value, path);
    } else if constexpr (std::is_same_v<T, bool>) {
        return Json(value);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::int64_t>(static_cast<std::underlying_type_t<T>>(value)));
    } else if constexpr (std::is_same_v<T, float>) {
        if (!std::isfinite(value)) throw JsonError(path + ": not a finite number");
        return Json(static_cast<double>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        static_assert(kDependentFalse<T>, "record fields hold float, not double");
    } else if constexpr (std::integral<T>) {
        return Json(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Json(value);
    } else if constexpr (IsVector<T>::value) {
        Json array = Json::array();
        for (size_t i = 0; i < value.size(); ++i)
            array.push_back(Write(value[i], path + "[" + std::to_string(i) + "]"));
        return array;
    } else if constexpr (IsOptional<T>::value) {
        return value ? Write(*value, path) : Json(nullptr);
    } else {
        static_assert(kDependentFalse<T>, "no JSON form for this field type");
    }
}

template <class T>
void Read(const Json& j, T& out, const std::string& path) {
    if constexpr (HasCodec<T>) {
        Codec<T>::Read(j, out);
    } else if constexpr (Record<T>) {
        ReadRecord(j, out, path);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) Mismatch(path, "true or false", j);
        out = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        ReadInteger(j, raw, path);
        out = static_cast<T>(raw);
    } else if constexpr (std::is_same_v<T, float>) {
        if (!j.is_number()) Mismatch(path, "number", j);
        if (j.is_number_float()) {
            out = FloatFromJsonNumber(j.get<double>());
        } else {
            out = j.is_number_unsigned() ? static_cast<float>(j.get<std::uint64_t>())
                                         : static_cast<float>(j.get<std::int64_t>());
        }
        if (!std::isfinite(out)) Mismatch(path, "number in float range", j);
    } else if constexpr (std::is_floating_point_v<T>) {
        static_assert(kDependentFalse<T>, "record fields hold float, not double");
    } else if constexpr (std::integral<T>) {
        ReadInteger(j, out, path);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) Mismatch(path, "string", j);
        out = j.get<std::string>();
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) Mismatch(path, "array", j);
        T items;
        items.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            typename T::value_type item{};
            Read(j[i], item, path + "[" + std::to_string(i) + "]");
            items.push_back(std::move(item));
        }
        out = std::move(items);
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            out.reset();
        } else {
            typename T::value_type item{};
            Read(j, item, path);
            out = std::move(item);
        }
    } else {
        static_assert(kDependentFalse<T>, "no JSON form for this field type");
    }
}

}  // namespace detail

/// The JSON value of any supported type (records, lists, numbers, ...).
template <class T>
Json ToJsonValue(const T& value) {
    return detail::Write(value, "");
}

/// Reads `j` into `out`, keeping the values of fields whose keys are missing.
template <class T>
void FromJsonValue(const Json& j, T& out) {
    detail::Read(j, out, "");
}

/// The record as compact JSON text, fields in declared order.
template <Record R>
std::string ToJson(const R& record) {
    return Dump(ToJsonValue(record));
}

/// Reads `text` over the values already in `record` (missing keys keep them).
template <Record R>
void FromJsonOverwrite(std::string_view text, R& record) {
    FromJsonValue(Parse(text), record);
}

/// A record built from `text`: default field values where keys are missing.
template <Record R>
R FromJson(std::string_view text) {
    R record{};
    FromJsonOverwrite(text, record);
    return record;
}

/// As FromJson, but an empty text (or only white space) gives no record.
template <Record R>
std::optional<R> FromJsonIfAny(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
    return FromJson<R>(text);
}

}  // namespace cadence::json
