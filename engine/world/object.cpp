// The object array: slot bookkeeping, the per-segment lists and the
// relinking of loaded objects into the segments that contain them.
#include "engine/world/object.h"

#include "engine/base/error.h"
#include "engine/world/gameseg.h"
#include "engine/world/segment.h"

static const char *const OBJ_SRC = "engine/main/object";

object Objects[MAX_OBJECTS];
int Highest_object_index;
int Highest_ever_object_index;
int num_objects;
int16_t free_obj_list[MAX_OBJECTS];
int Object_next_signature;
int Debris_object_count;

void reset_objects(int n)
{
    ASSERT(n > 0, "num_objects>0", OBJ_SRC);
    if (n > MAX_OBJECTS)
        n = MAX_OBJECTS;
    for (int i = n; i < MAX_OBJECTS; i++) {
        free_obj_list[i] = (int16_t)i;
        Objects[i].type = OBJ_NONE;
        Objects[i].segnum = -1;
    }
    num_objects = n;
    Highest_object_index = n - 1;
    if (Highest_object_index > Highest_ever_object_index)
        Highest_ever_object_index = Highest_object_index;
    Debris_object_count = 0;
}

void obj_link(int objnum, int segnum)
{
    ASSERT(objnum != -1, "objnum != -1", OBJ_SRC);
    object *obj = &Objects[objnum];
    ASSERT(obj->segnum == -1, "obj->segnum == -1", OBJ_SRC);
    ASSERT(segnum >= 0 && segnum <= Highest_segment_index, "segnum>=0 && segnum<=Highest_segment_index", OBJ_SRC);
    obj->segnum = (int16_t)segnum;
    obj->next = Segments[segnum].objects;
    obj->prev = -1;
    Segments[segnum].objects = (int16_t)objnum;
    if (obj->next != -1)
        Objects[obj->next].prev = (int16_t)objnum;
    ASSERT(Objects[0].next != 0, "Objects[0].next != 0", OBJ_SRC);
    ASSERT(Objects[0].prev != 0, "Objects[0].prev != 0", OBJ_SRC);
}

void obj_unlink(int objnum)
{
    object *obj = &Objects[objnum];
    segment *seg = &Segments[obj->segnum];
    if (obj->prev == -1)
        seg->objects = obj->next;
    else
        Objects[obj->prev].next = obj->next;
    if (obj->next != -1)
        Objects[obj->next].prev = obj->prev;
    obj->segnum = -1;
    ASSERT(Objects[0].next != 0, "Objects[0].next != 0", OBJ_SRC);
    ASSERT(Objects[0].prev != 0, "Objects[0].prev != 0", OBJ_SRC);
}

void obj_relink(int objnum, int newsegnum)
{
    ASSERT(objnum >= 0 && objnum <= Highest_object_index, "(objnum >= 0) && (objnum <= Highest_object_index)", OBJ_SRC);
    ASSERT(newsegnum <= Highest_segment_index && newsegnum >= 0,
           "(newsegnum <= Highest_segment_index) && (newsegnum >= 0)", OBJ_SRC);
    obj_unlink(objnum);
    obj_link(objnum, newsegnum);
}

int find_object_seg(object *obj)
{
    return find_point_seg(&obj->pos, obj->segnum);
}

void fix_object_segs(void)
{
    for (int i = 0; i <= Highest_object_index; i++) {
        object *obj = &Objects[i];
        if (obj->type == OBJ_NONE)
            continue;
        int seg = find_object_seg(obj);
        if (seg == -1) {
            _Int3("engine/main/object", __LINE__);
            if (obj->segnum >= 0 && obj->segnum <= Highest_segment_index)
                compute_segment_center(&obj->pos, &Segments[obj->segnum]);
        } else if (seg != obj->segnum) {
            obj_relink(i, seg);
        }
    }
}

void check_and_fix_matrix(fix_matrix *m)
{
    fix_matrix t;
    vm_vector_2_matrix(&t, &m->fvec, &m->uvec, nullptr);
    *m = t;
}
