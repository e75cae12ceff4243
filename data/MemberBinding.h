#pragma once
// Binds one member of a data holder (Table, Data) to its descriptor, so the loader can walk
// the members in declaration order. A descriptor answers Read() -> optional value (nothing:
// leave the member as it is) and, when it stores, Write(value).
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

template <typename Owner>
class MemberBinding {
  public:
    explicit MemberBinding(std::string_view member) : m_member(member) {}
    virtual ~MemberBinding() = default;
    std::string_view member() const { return m_member; }
    virtual void Load(Owner& target) const = 0;
    virtual void Save(const Owner& target) const = 0;

  private:
    std::string_view m_member;
};

template <typename Owner>
using MemberBindings = std::vector<std::unique_ptr<MemberBinding<Owner>>>;

template <typename D>
concept StoringDescriptor = requires(const D& d, const typename D::Value& v) {
    d.Write(v);
};

// A public field: assigned directly.
template <typename Owner, typename T, typename Desc>
class FieldBinding : public MemberBinding<Owner> {
  public:
    FieldBinding(std::string_view member, T Owner::*field, Desc desc)
        : MemberBinding<Owner>(member), m_field(field), m_desc(std::move(desc)) {}
    void Load(Owner& target) const override {
        if (auto v = m_desc.Read()) target.*m_field = std::move(*v);
    }
    void Save(const Owner& target) const override {
        if constexpr (StoringDescriptor<Desc>) m_desc.Write(target.*m_field);
    }

  private:
    T Owner::*m_field;
    Desc m_desc;
};

// A property: assigned through its setter, with the setter's checks and events.
template <typename Owner, typename T, typename Desc>
class PropertyBinding : public MemberBinding<Owner> {
  public:
    using Getter = T (Owner::*)() const;
    using Setter = void (Owner::*)(T);
    PropertyBinding(std::string_view member, Getter get, Setter set, Desc desc)
        : MemberBinding<Owner>(member), m_get(get), m_set(set), m_desc(std::move(desc)) {}
    void Load(Owner& target) const override {
        if (auto v = m_desc.Read()) (target.*m_set)(std::move(*v));
    }
    void Save(const Owner& target) const override {
        if constexpr (StoringDescriptor<Desc>) m_desc.Write((target.*m_get)());
    }

  private:
    Getter m_get;
    Setter m_set;
    Desc m_desc;
};

template <typename Owner, typename T, typename Desc>
std::unique_ptr<MemberBinding<Owner>> BindField(std::string_view member, T Owner::*field,
                                                Desc desc) {
    return std::make_unique<FieldBinding<Owner, T, Desc>>(member, field, std::move(desc));
}

template <typename Owner, typename T, typename Desc>
std::unique_ptr<MemberBinding<Owner>> BindProperty(std::string_view member, T (Owner::*get)() const,
                                                   void (Owner::*set)(T), Desc desc) {
    return std::make_unique<PropertyBinding<Owner, T, Desc>>(member, get, set, std::move(desc));
}
