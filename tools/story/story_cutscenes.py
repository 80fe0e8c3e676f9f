"""The story's cutscenes, beat by beat, in the order the library numbers them,
then the closing one. Places: the home stands at the origin with its front
door at z 5 and the garden gate at z 16; the street runs along x at z 31.5;
the school's yard lies in front of it around z 75; the cafe's door faces the
home along the street at x 52."""


def call(target, operation, arg=None):
    c = {"target": target, "call": operation}
    if arg is not None:
        c["arg"] = arg
    return c


def property_dealer(C):
    cs = C("PropertyDealerScene")
    level = "/Levels/Tidy Up"
    cs.on_start = [call(f"{level}/Mother", "GameObject.SetActive", False),
                   call(f"{level}/Dealer", "GameObject.SetActive", False)]
    cs.on_end = [call(f"{level}/Mother", "GameObject.SetActive", True),
                 call(f"{level}/Thanks Talk", "DialogueTrigger.TriggerDialogue")]
    cs.player_after = False
    cs.actor("mother", "mother", (0, 0, 10.2), 180)
    cs.actor("son", "son", (1.2, 0, 10.8), 180)
    cs.actor("daughter", "daughter", (-1.1, 0, 10.9), 180)
    cs.actor("dealer", "dealer", (0.6, 0, 5.6), 0, name="Dealer")
    cs.camera("Porch Wide", [4.2, 1.8, 13.5], "dealer")
    cs.camera("Over Mother", [-1.2, 1.75, 12.2], "dealer")
    cs.camera("On Mother", [1.0, 1.6, 7.4], "mother")
    cs.camera("Family", [0.2, 1.5, 6.6], "mother", cut=False)
    cs.shot("Porch Wide")
    cs.walk("dealer", (0.3, 0, 8.7), wait=True)
    cs.play("dealer", "Wave")
    cs.wait(0.6)
    cs.shot("Over Mother")
    cs.say("dealer", "Welcome, welcome! I'm Mister Keys. And here are your keys.")
    cs.shot("On Mother")
    cs.sound("audio/pickup.ogg")
    cs.say("mother", "Thank you! It's even bigger than in the pictures.")
    cs.shot("Over Mother")
    cs.say("dealer", "Five bedrooms, a big garden, and the school is just up the street.")
    cs.shot("Family")
    cs.face("son", "mother")
    cs.say("son", "Mom, can we go and look around?")
    cs.say("mother", "Go on. But the last family left toys all over the lawn. Help me pick them up!", clip="Wave")
    cs.play("dealer", "Wave")
    cs.walk("son", (4.5, 0, 13), run=True)
    cs.walk("daughter", (-4, 0, 13.5), run=True)
    cs.wait(1.6)
    return cs


def kids_outside(C):
    cs = C("KidsOutsideMansion")
    # Opens the Kids Outside level: the children run off round the house, and
    # when it ends Anna has until dark to find them.
    cs.on_end = [call("/HUD", "UIManager.ChangeHint",
                      "Find Sam and Lily before dark: Sam is by a tree, Lily at the swing. Walk up to each"),
                 call("/Levels/Kids Outside/Countdown", "timer.StartTime")]
    cs.actor("son", "son", (-0.6, 0, 6.2), 0)
    cs.actor("daughter", "daughter", (0.4, 0, 6.0), 0)
    cs.actor("mother", "mother", (-0.2, 0, 5.6), 0)
    cs.camera("Lawn", [5.5, 1.4, 12.5], "son")
    cs.camera("Corner", [-7.5, 1.5, 4.0], "daughter", cut=False)
    cs.camera("Porch", [0.5, 1.7, 9.0], "mother")
    cs.shot("Lawn")
    cs.walk("son", (3.5, 0, 11), run=True)
    cs.walk("daughter", (2.2, 0, 10), run=True, wait=True)
    cs.face("son", "daughter")
    cs.say("son", "Race you round the house!", clip="Cheer")
    cs.say("daughter", "Wait for me! I want to see the trees!", clip="Wave")
    cs.shot("Corner")
    cs.walk("son", (-6, 0, 8), run=True)
    cs.walk("daughter", (-5.5, 0, 6.5), run=True, wait=True)
    cs.walk("son", (-6.5, 0, -4), run=True)
    cs.walk("daughter", (-6, 0, -3), run=True)
    cs.wait(0.8)
    cs.shot("Porch")
    cs.walk("mother", (-0.2, 0, 7.4), wait=True)
    cs.say("mother", "Sam! Lily! Stay where I can see you!", clip="LookAround")
    cs.say("mother", "The sun is going down. Let me go and find them.", clip="Talk")
    return cs


def dog_arrives(C, name, scared):
    cs = C(name)
    # Played by the dog level when Anna reaches the children: scared unless she
    # made friends with the dog first. Its end wins the level.
    level = "/Levels/The Dog"
    cs.on_start = [call(f"{level}/{who}", "GameObject.SetActive", False) for who in ("Son", "Daughter", "Dog")]
    cs.on_end = [call(level, "Activity.ActivityComplete", 1.0)]
    cs.actor("mother", "mother", (-0.3, 0, 12.6), 0)
    cs.actor("son", "son", (1.0, 0, 11.4), 0)
    cs.actor("daughter", "daughter", (-1.5, 0, 11.2), 0)
    cs.actor("dog", "dog", (-0.8, 0, 20.0), 180, name="Dog")
    cs.camera("Gate", [2.6, 1.2, 9.5], "dog")
    cs.camera("Kids", [0.2, 1.2, 15.2], "daughter")
    cs.camera("Close", [1.6, 0.9, 14.6], "dog", cut=False)
    cs.shot("Gate")
    cs.walk("dog", (-0.5, 0, 14.6), run=scared, wait=True, then="Bark" if scared else "Idle")
    cs.sound("audio/click.ogg")
    if scared:
        cs.shot("Kids")
        cs.play("son", "Scared")
        cs.play("daughter", "Scared")
        cs.say("daughter", "Mom! A big dog! Make it go away!", clip="Scared", after="Scared")
        cs.walk("son", (1.4, 0, 10.2), run=True, then="Scared")
        cs.walk("daughter", (-1.0, 0, 10.0), run=True, then="Scared")
        cs.say("son", "It's going to bite us!", clip="Scared", after="Scared")
        cs.shot("Close")
        cs.play("dog", "Sit")
        cs.say("mother", "Shh, it's all right. Look, he's only hungry.", clip="Talk")
        cs.shot("Kids")
        cs.say("daughter", "Are you sure? He barked at me.", clip="Sorry")
        cs.say("mother", "Stay behind me, and we'll get him some water.", clip="Talk")
    else:
        cs.play("dog", "Sit")
        cs.shot("Close")
        cs.say("mother", "See? He's friendly. Come and say hello, slowly.", clip="Wave")
        cs.shot("Kids")
        cs.walk("daughter", (-1.0, 0, 13.6), wait=True)
        cs.walk("son", (0.6, 0, 13.8))
        cs.say("daughter", "He's so soft! Can we keep him?", clip="Cheer")
        cs.say("mother", "If nobody comes for him. He needs a name.", clip="Talk")
        cs.shot("Close")
        cs.say("son", "Biscuit! He looks like a biscuit!", clip="Cheer")
        cs.play("dog", "Bark")
        cs.wait(1.2)
    cs.wait(0.8)
    return cs


def kids_scared(C):
    return dog_arrives(C, "KidsScaredByDog", True)


def kids_not_scared(C):
    return dog_arrives(C, "KidsNotScaredByDog", False)


def lunch_cafe(C):
    # The cafe's front faces the home (-x); its room lies behind the door at x 52..60.
    cs = C("KidsLunchCafe")
    # Played by the cafe level when Anna reaches the terrace; the level's Leo
    # gives way to the cutscene's, and its end wins the level.
    cs.on_start = [call("/Levels/Cafe/Leo", "GameObject.SetActive", False)]
    cs.on_end = [call("/Levels/Cafe", "Activity.ActivityComplete", 1.0)]
    cs.actor("mother", "mother", (47.5, 0, 36.0), 90)
    cs.actor("son", "son", (47.0, 0, 34.8), 90)
    cs.actor("daughter", "daughter", (47.8, 0, 33.6), 90)
    cs.actor("waiter", "waiter", (51.2, 0, 35.2), 270, name="Waiter")
    cs.camera("Terrace", [44.0, 1.7, 31.5], "waiter")
    cs.camera("Table", [49.8, 1.3, 33.0], "son")
    cs.camera("Waiter Close", [48.6, 1.6, 36.6], "waiter", cut=False)
    cs.shot("Terrace")
    cs.walk("mother", (49.3, 0, 35.9))
    cs.walk("son", (49.0, 0, 34.7))
    cs.walk("daughter", (49.2, 0, 33.7), wait=True)
    cs.play("waiter", "Wave")
    cs.wait(0.5)
    cs.shot("Waiter Close")
    cs.say("waiter", "Good afternoon! I'm Leo. Today's special is pancakes.", clip="Talk")
    cs.shot("Table")
    cs.say("son", "Pancakes! Two, please!", clip="Cheer")
    cs.say("daughter", "And a milkshake? Please, Mom?", clip="Talk")
    cs.say("mother", "Pancakes for all of us, and one milkshake to share.", clip="Talk")
    cs.shot("Waiter Close")
    cs.say("waiter", "Coming right up! Find a seat, and I'll bring the menus round.", clip="Wave")
    cs.walk("waiter", (54.5, 0, 35.2), wait=False)
    cs.wait(1.0)
    return cs


def throw_water(C):
    cs = C("ThrowWaterOnGirl")
    # Played when Sam's third balloon hits: the clock stops, the level is won once Sam says sorry.
    level = "/Levels/Water Balloons"
    cs.on_start = [call(f"{level}/Countdown", "GameObject.SetActive", False),
                   call(f"{level}/Thrower/Ball Camera", "GameObject.SetActive", False),
                   call(f"{level}/Level UI/Throw Button", "GameObject.SetActive", False),
                   call(f"{level}/Thrower", "ModelInstance.SetVisible", False)]
    cs.on_end = [call(f"{level}/Thrower", "ModelInstance.SetVisible", True),
                 call(level, "Activity.ActivityComplete", 1.0)]
    cs.actor("son", "son", (2.0, 0, 72.0), 0)
    cs.actor("girl", "girl", (2.3, 0, 77.6), 90, name="Maya")
    cs.actor("mother", "mother", (-4.5, 0, 78.5), 90)
    cs.prop("Water Balloon", "models/props/water_balloon.glb", (2.2, 1.2, 72.4))
    cs.camera("Thrower", [0.2, 1.4, 69.6], "girl")
    cs.camera("Girl", [3.8, 1.3, 75.2], "girl")
    cs.camera("Two Shot", [-1.8, 1.6, 73.6], "son", cut=False)
    cs.shot("Thrower")
    cs.say("son", "Take that!", clip="Throw", after="Idle")
    throw = cs.t - 1.6
    ball = cs.props[0]
    ball["moves"].append((throw + 0.2, 0.7, (2.3, 1.4, 77.3), 0))
    cs.shot("Girl", at=throw + 0.7)
    cs.sound("audio/fail.ogg", at=throw + 0.9)
    cs.play("girl", "Scared", at=throw + 0.9)
    cs.face("girl", "son", at=throw + 1.0)
    cs.say("girl", "Hey! I wasn't even playing! My book is soaked!", clip="Scared", after="Sorry")
    cs.walk("mother", (0.2, 0, 75.0), run=True, wait=True)
    cs.shot("Two Shot")
    cs.face("mother", "son")
    cs.say("mother", "Sam! That's enough. Maya wasn't in the game.", clip="Talk")
    cs.walk("son", (1.8, 0, 75.6), wait=True)
    cs.face("son", "girl")
    cs.say("son", "Sorry, Maya. I didn't mean to hit you.", clip="Sorry", after="Sorry")
    cs.say("girl", "It's okay. Just aim at the targets next time!", clip="Talk")
    ball["pos"] = [2.2, 1.2, 72.4]
    return cs


def ex_dinner(C):
    cs = C("ExHusbandDinner")
    # Played by the dinner level once the table is set; its end wins the level.
    cs.on_end = [call("/Levels/Dinner", "Activity.ActivityComplete", 1.0)]
    cs.actor("ex", "ex", (-0.8, 0, 17.5), 180, name="Dad")
    cs.actor("mother", "mother", (-0.3, 0, 6.4), 0)
    cs.actor("son", "son", (0.8, 0, 6.0), 0)
    cs.actor("daughter", "daughter", (-1.4, 0, 6.0), 0)
    cs.camera("Path", [2.4, 1.6, 8.4], "ex")
    cs.camera("Porch", [-0.6, 1.6, 12.8], "mother")
    cs.camera("Close", [1.6, 1.6, 11.6], "ex", cut=False)
    cs.shot("Path")
    cs.walk("ex", (-0.4, 0, 9.6), wait=True)
    cs.sound("audio/door.ogg")
    cs.shot("Porch")
    cs.walk("son", (0.4, 0, 8.6), run=True)
    cs.walk("daughter", (-1.0, 0, 8.6), run=True, then="Cheer")
    cs.say("daughter", "Dad! You came!", clip="Cheer")
    cs.shot("Close")
    cs.say("ex", "Hello, you two! Look at this place. You've got a garden!", clip="Wave")
    cs.shot("Porch")
    cs.walk("mother", (-0.3, 0, 8.0), wait=True)
    cs.say("mother", "Hello, Mark. Come in, dinner is nearly ready.", clip="Talk")
    cs.shot("Close")
    cs.say("ex", "The house looks great, Anna. The kids look happy.", clip="Talk")
    cs.shot("Porch")
    cs.say("mother", "We are. Come in, the table is set for four.", clip="Talk")
    return cs


def caught_basketball(C):
    # In front of the school's entrance, in the yard with the hoop.
    cs = C("TeacherCaughtStealingBasketball")
    # The director is still finishing this timeline as its end event runs, so the
    # next one starts from the level a moment later.
    cs.on_end = [call("/Levels/Ride/Escape Follows", "GameObject.SetActive", True)]
    cs.player_after = False
    cs.actor("teacher", "teacher", (1.5, 0, 83.8), 180, name="Mrs Green")
    cs.actor("mother", "mother", (-2.0, 0, 77.0), 0)
    cs.actor("principal", "principal", (-5.5, 0, 76.0), 60, name="Principal")
    cs.prop("Basketball", "models/props/basketball.glb", (1.75, 0.95, 83.6), follow="teacher",
            offset=(0.25, 0.95, -0.2))
    cs.camera("Entrance", [-1.0, 1.5, 78.2], "teacher")
    cs.camera("Mother", [0.4, 1.6, 79.8], "mother")
    cs.camera("Three", [-7.0, 1.7, 80.5], "teacher", cut=False)
    cs.shot("Entrance")
    cs.walk("teacher", (0.6, 0, 80.2), wait=True)
    cs.play("teacher", "LookAround")
    cs.wait(1.0)
    cs.shot("Mother")
    cs.say("mother", "Mrs. Green? Where are you going with the school's new basketball?", clip="Talk")
    cs.shot("Entrance")
    cs.say("teacher", "Oh! I... I was only borrowing it. For my nephew.", clip="Sorry")
    cs.shot("Three")
    cs.walk("principal", (-3.4, 0, 78.4), wait=True)
    cs.say("principal", "Borrowing? That ball is for the school team, Mrs. Green.", clip="Talk")
    cs.say("teacher", "Then you'll have to catch me!", clip="Cheer")
    return cs


def escaped_basketball(C):
    cs = C("TeacherEscapedWIthBasketball")
    # The chase on the motorbike starts where she got away.
    ride = "/Levels/Ride"
    cs.on_end = [call(f"{ride}/Chase Starts", "GameObject.SetActive", True)]
    cs.actor("teacher", "teacher", (0.6, 0, 80.2), 180, name="Mrs Green")
    cs.actor("mother", "mother", (-2.0, 0, 77.0), 0)
    cs.actor("principal", "principal", (-3.4, 0, 78.4), 60, name="Principal")
    cs.prop("Basketball", "models/props/basketball.glb", (0.85, 0.95, 80.0), follow="teacher",
            offset=(0.25, 0.95, -0.2))
    cs.prop("Scooter", "models/props/motorbike.glb", (6.0, 0, 36.5), 90)
    cs.camera("Yard", [-3.6, 1.7, 74.0], "teacher")
    cs.camera("Street", [-4.0, 1.6, 40.5], "teacher", cut=False)
    cs.camera("Mother", [0.5, 1.6, 74.6], "mother")
    cs.shot("Yard")
    cs.walk("teacher", (3.5, 0, 60.0), run=True)
    cs.say("mother", "Stop! Come back with that ball!", clip="Talk")
    cs.walk("mother", (-1.2, 0, 73.0), wait=False)
    cs.shot("Street")
    cs.wait(3.4)
    cs.walk("teacher", (5.4, 0, 37.2), run=True, wait=True)
    cs.say("teacher", "Bye-bye, Anna! Catch me if you can!", clip="Wave")
    cs.shot("Mother")
    cs.walk("principal", (-2.6, 0, 73.8), wait=True)
    cs.face("principal", "mother")
    cs.say("principal", "Anna! Take the motorbike by the gate. Go after her!", clip="Talk")
    cs.say("mother", "I'll bring it back, Mr. Hill!", clip="Cheer")
    return cs


def ending(C):
    cs = C("Ending", skip=True)
    cs.on_start = [call("/HUD/Level Complete", "GameObject.SetActive", False)]
    cs.on_end = [call("/Cutscenes/Credits", "GameObject.SetActive", True)]
    cs.player_after = False
    cs.actor("mother", "mother", (0.0, 0, 9.5), 0)
    cs.actor("ex", "ex", (1.0, 0, 10.6), 300, name="Dad")
    cs.actor("son", "son", (-1.2, 0, 11.4), 120)
    cs.actor("daughter", "daughter", (0.6, 0, 12.0), 200)
    cs.actor("dog", "dog", (-0.4, 0, 12.4), 180, name="Dog")
    cs.prop("Basketball", "models/props/basketball.glb", (-1.0, 0.15, 12.0))
    cs.camera("Garden", [4.5, 1.8, 15.5], "mother")
    cs.camera("Close", [-1.5, 1.5, 7.8], "mother", cut=False)
    cs.camera("High", [0.5, 4.5, 19.0], "daughter", cut=False)
    cs.shot("Garden")
    cs.say("mother", "The ball is back at school, and Mrs. Green said sorry.", clip="Talk")
    cs.shot("Close")
    cs.say("ex", "You did well, Anna. All of you did.", clip="Clap")
    cs.say("daughter", "Biscuit, come here! Dinner in the garden!", clip="Cheer")
    cs.play("dog", "Bark")
    cs.say("son", "Best new home ever!", clip="Cheer")
    cs.shot("High")
    cs.play("mother", "Wave")
    cs.play("ex", "Wave")
    cs.say("mother", "Welcome home, everyone.", clip="Wave")
    cs.sound("audio/win.ogg")
    cs.wait(2.0)
    return cs


ALL = [property_dealer, kids_outside, kids_scared, kids_not_scared, lunch_cafe, throw_water, ex_dinner,
       caught_basketball, escaped_basketball, ending]
