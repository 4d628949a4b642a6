// Animation.h: one animation's data and the global sheet table its sheet ids resolve in.
#pragma once

namespace Tamsk {

class AnimData;
class G_AnimMLG;

class Animation {
public:
    Animation() = default;
    explicit Animation(const char* path);
    explicit Animation(AnimData* data); // takes ownership
    virtual ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // The table is indexed by sheet id and carries its length, so that an id from a damaged file
    // never reads past it. Whoever swaps a table in puts the previous one (and its count) back.
    static void setAniMLGs(G_AnimMLG** table, int count);
    static G_AnimMLG** getAniMLGs() { return aniMLGs; }
    static int getAniMLGCount() { return aniMLGCount; }

    AnimData* getAnimationData() const { return data_; }
    // The table's entry for one of this animation's own sheet ids; null (logged once) for any
    // other id or one beyond the table, null for an empty entry.
    G_AnimMLG* getMLG(int sheetId) const;

    static G_AnimMLG** aniMLGs;
    static int aniMLGCount;

private:
    AnimData* data_ = nullptr;
};

} // namespace Tamsk
