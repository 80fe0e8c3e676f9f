/*
 * Reads content values into component fields and reports through the ReadContext what does not
 * fit. For numbers, strings, vectors, colours and enums, ValueReaders does the parsing and hands
 * back a problem text, which is passed on to the context. References and event calls name objects
 * that may not be built yet, so they go to the context for later; true then means accepted, not
 * resolved. Assets are fetched at once, but their class is checked by the calling trait.
 */
#include "engine/reflect/FieldTraits.h"

namespace engine::detail {

namespace {
// Reports the element of an array that failed while it is entered.
void reportAt(ReadContext& context, size_t element, size_t whole, std::string problem) {
    // An element equal to whole blames the value itself: with whole 3, element 1 is reported
    // inside index 1, while 3 is reported on the field with no index. Each enter needs its leave,
    // or later messages would carry the wrong path.
    if (element < whole) context.enter(element);
    context.error(std::move(problem));
    if (element < whole) context.leave();
}

bool readFloatsField(const DataValue& v, float* out, size_t n, ReadContext& context, const char* what) {
    std::string problem;
    // Starting at n makes a failure that sets no index count against the whole value.
    size_t bad = n;
    if (ValueReaders::readFloats(v, out, n, problem, bad, what)) return true;
    reportAt(context, bad, n, std::move(problem));
    return false;
}
} // namespace

bool readBoolField(const DataValue& v, bool& out, ReadContext& context) {
    std::string problem;
    if (ValueReaders::readBool(v, out, problem)) return true;
    context.error(std::move(problem));
    return false;
}

bool readIntField(const DataValue& v, int32_t& out, ReadContext& context) {
    std::string problem;
    if (ValueReaders::readInt32(v, out, problem, "an integer")) return true;
    context.error(std::move(problem));
    return false;
}

bool readFloatField(const DataValue& v, float& out, ReadContext& context) {
    std::string problem;
    if (ValueReaders::readFloat(v, out, problem, "a number")) return true;
    context.error(std::move(problem));
    return false;
}

bool readStringField(const DataValue& v, std::string& out, ReadContext& context) {
    std::string problem;
    if (ValueReaders::readString(v, out, problem)) return true;
    context.error(std::move(problem));
    return false;
}

bool readVec2Field(const DataValue& v, Vec2& out, ReadContext& context) {
    // The numbers land in a local array first, so a bad y cannot leave a new x in the field.
    float f[2];
    if (!readFloatsField(v, f, 2, context, "a vector [x, y]")) return false;
    out = {f[0], f[1]};
    return true;
}

bool readVec3Field(const DataValue& v, Vec3& out, ReadContext& context) {
    float f[3];
    if (!readFloatsField(v, f, 3, context, "a vector [x, y, z]")) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

bool readQuatField(const DataValue& v, Quat& out, ReadContext& context) {
    float f[3];
    if (!readFloatsField(v, f, 3, context, "a rotation in degrees [x, y, z]")) return false;
    out = Quat::euler(f[0], f[1], f[2]);
    return true;
}

bool readColorField(const DataValue& v, Color& out, ReadContext& context) {
    std::string problem;
    // One past the last channel, so it stands for the whole colour; an index of 3 would name the
    // fourth channel.
    size_t bad = 4;
    if (ValueReaders::readColor(v, out, problem, bad)) return true;
    reportAt(context, bad, 4, std::move(problem));
    return false;
}

bool readEnumField(const DataValue& v, const FieldType& type, int& out, ReadContext& context) {
    std::string problem;
    if (ValueReaders::readEnum(v, type.enumNames, out, problem)) return true;
    context.error(std::move(problem));
    return false;
}

bool readEventListField(const DataValue& v, EventList& out, ReadContext& context) {
    // Checked before the clear below, so a value of the wrong kind leaves the starting calls in
    // place.
    if (v.kind() != DataKind::Array) {
        context.error("expected an array of calls {\"target\", \"call\", \"arg\"}, found " + v.describe());
        return false;
    }
    // The file's calls replace whatever the component starts with.
    out.persistent().clear();
    context.deferCalls(out, v);
    return true;
}

void copyEventList(const EventList& from, EventList& to, CopyContext& context) {
    // The assignment also brings over references to the source's objects; the loop then swaps them
    // for what the context maps them to. Only the new list is changed.
    to.persistent() = from.persistent();
    for (PersistentCall& call : to.persistent()) {
        // Empty references never reach mapped(). The casts here are unchecked, so they rely on
        // mapped() giving back an object of the kind it was given.
        if (GameObject* target = call.target.get())
            call.target = Ref<GameObject>(static_cast<GameObject*>(context.mapped(target)));
        if (auto* o = std::get_if<Ref<GameObject>>(&call.argument); o && o->get())
            *o = Ref<GameObject>(static_cast<GameObject*>(context.mapped(o->get())));
        if (auto* c = std::get_if<Ref<Component>>(&call.argument); c && c->get())
            *c = Ref<Component>(static_cast<Component*>(context.mapped(c->get())));
    }
}

bool readReferenceField(void* address, const FieldType& type, const DataValue& v, ReadContext& context) {
    if (v.kind() == DataKind::Null) return type.assign(address, nullptr);
    if (v.kind() == DataKind::String) {
        // The address is used again when paths are resolved, so the field must not move before
        // then.
        context.deferReference(address, type, v.text());
        return true;
    }
    if (type.kind == FieldKind::Object)
        context.error("expected an object path such as \"/Root/Child\" or null, found " + v.describe());
    else
        context.error("expected a path to an object with a " + type.refType +
                      " (\"/Root/Child\") or null, found " + v.describe());
    return false;
}

bool readAssetField(const FieldType& type, const DataValue& v, ReadContext& context,
                    std::shared_ptr<Asset>& out) {
    out.reset();
    if (v.kind() == DataKind::Null) return true;
    if (v.kind() != DataKind::String) {
        context.error("expected the path of a " + type.refType + " asset or null, found " + v.describe());
        return false;
    }
    // The result may be of another asset class than the field's; the caller casts it and calls
    // reportWrongAsset on a mismatch.
    out = context.asset(v.text(), type.refType);
    return out != nullptr;
}

void reportWrongAsset(const FieldType& type, const DataValue& v, ReadContext& context) {
    context.error("asset \"" + std::string(v.text()) + "\" is not a " + type.refType);
}

bool readArrayShape(const DataValue& v, ReadContext& context) {
    if (v.kind() == DataKind::Array) return true;
    context.error("expected an array, found " + v.describe());
    return false;
}

} // namespace engine::detail
