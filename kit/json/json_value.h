#ifndef KIT_JSON_JSON_VALUE_H_
#define KIT_JSON_JSON_VALUE_H_

// A JSON value tree: null, booleans, integers, real numbers, strings, lists
// and dictionaries keyed by text, with lookups and updates by dotted path.

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kit {

class JsonValue {
 public:
  enum class Type { kNull, kBool, kInt, kDouble, kString, kList, kDict };
  using List = std::vector<JsonValue>;
  using Dict = std::map<std::string, JsonValue, std::less<>>;

  JsonValue() = default;
  explicit JsonValue(bool value) : data_(value) {}
  explicit JsonValue(int value) : data_(value) {}
  explicit JsonValue(double value) : data_(value) {}
  explicit JsonValue(std::string value) : data_(std::move(value)) {}
  // Without this a string literal would turn into a bool.
  explicit JsonValue(const char* value) : data_(std::string(value)) {}
  explicit JsonValue(List value) : data_(std::move(value)) {}
  explicit JsonValue(Dict value) : data_(std::move(value)) {}

  Type type() const { return static_cast<Type>(data_.index()); }
  bool is_null() const { return type() == Type::kNull; }
  bool is_bool() const { return type() == Type::kBool; }
  bool is_int() const { return type() == Type::kInt; }
  bool is_double() const { return type() == Type::kDouble; }
  bool is_string() const { return type() == Type::kString; }
  bool is_list() const { return type() == Type::kList; }
  bool is_dict() const { return type() == Type::kDict; }

  // The value of the kind asked for; asking for another kind ends the
  // process.
  bool GetBool() const;
  int GetInt() const;
  // An integer is given as a real number too.
  double GetDouble() const;
  const std::string& GetString() const;
  const List& GetList() const;
  List& GetList();
  const Dict& GetDict() const;
  Dict& GetDict();

  // The member `key` of a dictionary; null when this is no dictionary or has
  // no such member.
  const JsonValue* Find(std::string_view key) const;
  // The value at a dotted path ("a.b.c") through nested dictionaries; null
  // when a step is missing or not a dictionary.
  const JsonValue* FindPath(std::string_view path) const;
  // Sets the value at a dotted path, making this and every step on the way a
  // dictionary (a step of another kind is replaced).
  void SetPath(std::string_view path, JsonValue value);

  bool operator==(const JsonValue& other) const = default;

 private:
  // The order of the alternatives is that of Type.
  std::variant<std::monostate, bool, int, double, std::string, List, Dict>
      data_;
};

}  // namespace kit

#endif  // KIT_JSON_JSON_VALUE_H_
