#include "kit/json/json_value.h"

#include "kit/logging.h"

namespace kit {
namespace {

template <typename T, typename Variant>
auto& Get(Variant& data, const char* kind) {
  CHECK(std::holds_alternative<T>(data)) << "JsonValue is no " << kind;
  return std::get<T>(data);
}

}  // namespace

bool JsonValue::GetBool() const { return Get<bool>(data_, "boolean"); }

int JsonValue::GetInt() const { return Get<int>(data_, "integer"); }

double JsonValue::GetDouble() const {
  if (is_int()) return GetInt();
  return Get<double>(data_, "number");
}

const std::string& JsonValue::GetString() const {
  return Get<std::string>(data_, "string");
}

const JsonValue::List& JsonValue::GetList() const {
  return Get<List>(data_, "list");
}

JsonValue::List& JsonValue::GetList() { return Get<List>(data_, "list"); }

const JsonValue::Dict& JsonValue::GetDict() const {
  return Get<Dict>(data_, "dictionary");
}

JsonValue::Dict& JsonValue::GetDict() { return Get<Dict>(data_, "dictionary"); }

const JsonValue* JsonValue::Find(std::string_view key) const {
  if (!is_dict()) return nullptr;
  const Dict& dict = GetDict();
  auto it = dict.find(key);
  return it == dict.end() ? nullptr : &it->second;
}

const JsonValue* JsonValue::FindPath(std::string_view path) const {
  const JsonValue* current = this;
  for (;;) {
    const size_t dot = path.find('.');
    current = current->Find(path.substr(0, dot));
    if (!current || dot == std::string_view::npos) return current;
    path.remove_prefix(dot + 1);
  }
}

void JsonValue::SetPath(std::string_view path, JsonValue value) {
  JsonValue* current = this;
  for (;;) {
    if (!current->is_dict()) current->data_ = Dict();
    const size_t dot = path.find('.');
    JsonValue& member = current->GetDict()[std::string(path.substr(0, dot))];
    if (dot == std::string_view::npos) {
      member = std::move(value);
      return;
    }
    current = &member;
    path.remove_prefix(dot + 1);
  }
}

}  // namespace kit
