/*
 * Walks trees of already built objects and reports values that physics cannot use, changing
 * nothing in the objects. checkPhysicsContent starts one walk per root; each object has its tag
 * and layer checked, then its components, then its children, with the JSON path growing by a piece
 * at each level. One Checker serves the whole walk, and its current file changes while the walk is
 * inside a placed object. A finding does not stop the walk, so one run can report many.
 */
#include "engine/content/PhysicsContentCheck.h"

#include "engine/assets/Diagnostics.h"
#include "engine/content/ProjectSettings.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene3d/MeshRenderer.h"

#include <cmath>

namespace engine {

namespace {

struct Checker {
    const ProjectSettings& settings;
    // The file that messages name at this moment. It is a pointer because object() redirects it
    // for the length of a placed subtree.
    const std::string* file;
    Diagnostics& d;
    const std::vector<ContentOrigin>& placed;

    void error(const std::string& where, std::string message) { d.error(*file, where, std::move(message)); }

    void atLeast(float v, float min, bool strict, const std::string& where, const char* what) {
        // The finite test comes first because infinity would pass the comparison. With a minimum
        // of 0, a value of 0 fails when strict (a mass) and passes otherwise (a drag).
        bool ok = std::isfinite(v) && (strict ? v > min : v >= min);
        if (!ok)
            error(where, std::string("expected ") + what + (strict ? " above " : " of at least ") +
                             std::to_string(min) + ", found " + std::to_string(v));
    }

    void object(const GameObject& o, const std::string& where) {
        // An object placed from another file is named by its place in that file.
        for (const ContentOrigin& origin : placed)
            if (origin.object == &o) {
                // Saved and put back around the subtree, so siblings visited afterwards are
                // reported against the outer file again; nested placements unwind the same way. If
                // the origin's place is "/object", its first child is reported at
                // "/object/children/0", whatever path led here.
                const std::string* outer = file;
                file = &origin.file;
                objectHere(o, origin.where);
                file = outer;
                return;
            }
        objectHere(o, where);
    }

    void objectHere(const GameObject& o, const std::string& where) {
        if (!settings.hasTag(o.tag()))
            error(where + "/tag", "tag \"" + o.tag() + "\" is not declared in " + ProjectSettings::FileName);
        // The mask keeps the index within 0 to 31 whatever the layer holds. A nameless layer is a
        // warning, while an undeclared tag is an error.
        if (settings.physics.layerNames[static_cast<size_t>(o.layer() & 31)].empty())
            d.warning(*file, where + "/layer",
                      "layer " + std::to_string(o.layer()) + " has no name in " + ProjectSettings::FileName);
        // Indices shift by one between memory and file: list[1] is reported as "/components/0".
        const auto& list = o.components();
        // The first component is the transform, which the file does not list.
        for (size_t i = 1; i < list.size(); ++i)
            component(o, *list[i], where + "/components/" + std::to_string(i - 1));
        for (size_t j = 0; j < o.children().size(); ++j)
            object(*o.children()[j], where + "/children/" + std::to_string(j));
    }

    // Sorts the component by its dynamic type: a Rigidbody is checked and done, a Collider goes
    // through the shared material checks and then those of its shape, and other types pass
    // unchecked.
    void component(const GameObject& o, const Component& c, const std::string& where) {
        if (auto* rb = dynamic_cast<const Rigidbody*>(&c)) {
            atLeast(rb->mass, 0, true, where + "/mass", "a mass");
            atLeast(rb->drag, 0, false, where + "/drag", "a drag");
            atLeast(rb->angularDrag, 0, false, where + "/angularDrag", "an angular drag");
            // Clearing the known flags must leave nothing. Going by the values in the message, 6
            // (2 + 4) passes, while 1 leaves a bit over and is reported.
            if (rb->constraints & ~RigidbodyConstraints::FreezeAll)
                error(where + "/constraints",
                      "expected a sum of the freeze flags 2, 4, 8 (position x, y, z) and "
                      "16, 32, 64 (rotation x, y, z), found " +
                          std::to_string(rb->constraints));
            return;
        }
        auto* col = dynamic_cast<const Collider*>(&c);
        if (!col) return;
        atLeast(col->friction, 0, false, where + "/friction", "a friction");
        // Written as a negated range so that NaN, for which both comparisons are false, is
        // reported too.
        if (!(col->bounciness >= 0 && col->bounciness <= 1))
            error(where + "/bounciness",
                  "expected a bounciness from 0 to 1, found " + std::to_string(col->bounciness));
        // A box may be flat, since a size of 0 passes on each axis, but the radius of a sphere or
        // capsule must be above 0.
        if (auto* box = dynamic_cast<const BoxCollider*>(col)) {
            atLeast(box->size.x, 0, false, where + "/size", "a width");
            atLeast(box->size.y, 0, false, where + "/size", "a height");
            atLeast(box->size.z, 0, false, where + "/size", "a depth");
        } else if (auto* ball = dynamic_cast<const SphereCollider*>(col)) {
            atLeast(ball->radius, 0, true, where + "/radius", "a radius");
        } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(col)) {
            atLeast(cap->radius, 0, true, where + "/radius", "a radius");
            atLeast(cap->height, 0, false, where + "/height", "a height");
        } else if (auto* mesh = dynamic_cast<const MeshCollider*>(col)) {
            // Either source of a mesh is enough: one set on the collider itself or a renderer on
            // the same object.
            if (!mesh->sharedMesh && !o.getComponent<MeshRenderer>())
                error(where, "a MeshCollider takes its mesh from a MeshRenderer on the same object, and \"" +
                                 o.name() + "\" has none");
            // Triggers are exempt, and so are colliders for which no body is found or whose body
            // is kinematic.
            if (!col->isTrigger)
                if (const Rigidbody* owner = o.getComponentInParent<Rigidbody>();
                    owner && !owner->isKinematic)
                    error(where, "a MeshCollider cannot move with the dynamic body on \"" +
                                     owner->gameObject().name() +
                                     "\"; make the body kinematic or use box, sphere and capsule colliders");
        }
    }
};

} // namespace

void checkPhysicsContent(const std::vector<GameObject*>& roots, const std::string& rootsPath, bool single,
                         const ProjectSettings& settings, const std::string& file, Diagnostics& diagnostics,
                         const std::vector<ContentOrigin>& placed) {
    Checker check{settings, &file, diagnostics, placed};
    // With `single` the path is used as it stands; otherwise the root's position is added, so the
    // third root under "/objects" is "/objects/2".
    for (size_t i = 0; i < roots.size(); ++i)
        check.object(*roots[i], single ? rootsPath : rootsPath + "/" + std::to_string(i));
}

} // namespace engine
